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
import { createPropDocument } from "./propDocument";

export type { FabricaState } from "./fabricaState";

// The prop in the editor as an open document; it reaches the store only once the store is made.
const prop = createPropDocument(
  (partial) => useFabricaStore.setState(partial),
  () => useFabricaStore.getState(),
);

export const useFabricaStore = create<FabricaState>()((set, get) => ({
  ...createDocumentSlice(set, get, prop),
  ...createEditsSlice(set, get),
  ...createSceneSlice(set, get),
  ...createLibrarySlice(set, get, prop),
}));

// Every edit replaces the record: each is a change of the open prop.
useFabricaStore.subscribe((state, before) => {
  if (state.current !== before.current) prop.changed();
});
