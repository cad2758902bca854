// DOZUZADORIZ's state: the layout documents of this page's life, the one
// being edited, and where the user is in it.
import { create } from "zustand";
import { createDocumentSlice } from "./documentSlice";
import { createElementSlice } from "./elementSlice";
import type { ManuscriptaState } from "./manuscriptaState";
import { createSpreadSlice } from "./spreadSlice";

export const useManuscriptaStore = create<ManuscriptaState>()((...a) => ({
  ...createDocumentSlice(...a),
  ...createSpreadSlice(...a),
  ...createElementSlice(...a),
}));
