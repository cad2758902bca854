// The state of ZUZUDAVEDO: the prop being edited with its undo history, the
// editor's tool, selection and colours, the library of saved props, where
// the editor stands, and the meshes the store keeps in the editor's scene.
// Composed of one slice per concern.
import { create } from "zustand";
import { createDocumentSlice } from "./documentSlice";
import { createEditsSlice } from "./editsSlice";
import type { FabricaState } from "./fabricaState";
import { createLibrarySlice } from "./librarySlice";
import { createSceneSlice } from "./sceneSlice";

export type { FabricaState } from "./fabricaState";

export const useFabricaStore = create<FabricaState>()((set, get) => ({
  ...createDocumentSlice(set, get),
  ...createEditsSlice(set, get),
  ...createSceneSlice(set, get),
  ...createLibrarySlice(set, get),
}));
