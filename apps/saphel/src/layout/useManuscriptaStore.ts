// DOZUZADORIZ's state: the layout documents of this page's life, the one
// being edited, and where the user is in it.
import { create } from "zustand";
import { createDocumentSlice } from "./documentSlice";
import { createElementSlice } from "./elementSlice";
import type { ManuscriptaState } from "./manuscriptaState";
import { createSpreadSlice } from "./spreadSlice";
import { guardUnsavedLayouts } from "./unsavedLayoutsGuard";

export const useManuscriptaStore = create<ManuscriptaState>()((...a) => ({
  ...createDocumentSlice(...a),
  ...createSpreadSlice(...a),
  ...createElementSlice(...a),
}));

if (typeof window !== "undefined") guardUnsavedLayouts(useManuscriptaStore, window);
