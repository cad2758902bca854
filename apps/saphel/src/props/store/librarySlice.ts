// The workspace's saved props ("prefabs") and where the editor stands: the
// prop list, the type picker, the standalone editor or editing in the world.
// Listings may overlap (a save and a workspace change, say): only the latest
// one fills the list. Save, delete and duplicate pass their failures on to
// the screen that asked, which tells the user.
import { errorText } from "../../workspace/errorText";
import { deleteFabricaFile, duplicateFabricaFile, loadFabricaFiles } from "../fabricaFiles";
import type { DocumentLifecycle } from "../../frame/documents/documentLifecycle";
import type { FabricaRecord } from "../fabricaRecord";
import type { PropKey } from "./propDocument";
import type { GetFabricaState, LibrarySlice, Point3, SetFabricaState } from "./fabricaState";

const copyPoint = ({ x, y, z }: Point3): Point3 => ({ x, y, z });

export function createLibrarySlice(
  set: SetFabricaState,
  get: GetFabricaState,
  document: DocumentLifecycle<PropKey, FabricaRecord>,
): LibrarySlice {
  let listing = 0;

  return {
    context: "browser",
    prefabs: [],
    skippedPrefabs: [],
    prefabsLoading: false,
    listError: null,
    workspacePath: null,
    inWorldPosition: null,
    inWorldPreviewMesh: null,

    setContext: (context) => set({ context }),

    setWorkspace(path) {
      set({ workspacePath: path });
      if (path) void get().loadPrefabs();
      else {
        listing += 1;
        set({ prefabs: [], skippedPrefabs: [], prefabsLoading: false, listError: null });
      }
    },

    async loadPrefabs() {
      const path = get().workspacePath;
      if (!path) return;
      const mine = ++listing;
      set({ prefabsLoading: true });
      try {
        const listed = await loadFabricaFiles(path);
        if (mine === listing)
          set({ prefabs: listed.items, skippedPrefabs: listed.skipped, prefabsLoading: false, listError: null });
      } catch (failure) {
        console.error("Failed to load prefabs:", failure);
        if (mine === listing)
          set({ prefabsLoading: false, listError: `The fabricae could not be listed: ${errorText(failure)}` });
      }
    },

    async savePrefab() {
      // What is written is the open prop as it stands now; edits made while
      // the file is written stay unsaved. A prop that is not open (its file
      // failed to open) is never written.
      try {
        await document.save();
      } catch (failure) {
        console.error("Failed to save prefab:", failure);
        throw failure;
      }
      await get().loadPrefabs();
    },

    async deletePrefab(fabricaId) {
      const path = get().workspacePath;
      if (!path) return;
      let removed: boolean;
      try {
        removed = await deleteFabricaFile(path, fabricaId);
      } catch (failure) {
        console.error("Failed to delete prefab:", failure);
        throw failure;
      }
      await get().loadPrefabs();
      if (!removed) {
        const failure = new Error(`No file of the fabrica ${fabricaId} could be removed`);
        console.error("Failed to delete prefab:", failure);
        throw failure;
      }
    },

    async duplicatePrefab(record) {
      const path = get().workspacePath;
      if (!path) return;
      try {
        const copy = await duplicateFabricaFile(path, record);
        await get().loadPrefabs();
        if (await get().openFabrica(copy.id)) set({ context: "editing-prefab" });
      } catch (failure) {
        console.error("Failed to duplicate prefab:", failure);
        throw failure;
      }
    },

    startInWorldEditing: (position) => set({ context: "editing-inworld", inWorldPosition: copyPoint(position) }),
    updateInWorldPosition: (position) => set({ inWorldPosition: copyPoint(position) }),

    finishInWorldEditing() {
      const current = get().current;
      if (!current) return null;
      set({ context: "browser", inWorldPosition: null, inWorldPreviewMesh: null });
      return current;
    },

    cancelInWorldEditing() {
      const { inWorldPreviewMesh, scene } = get();
      if (inWorldPreviewMesh && scene) scene.remove(inWorldPreviewMesh);
      // The edit is given up: nothing of it is written.
      document.discard();
      set({ context: "browser", inWorldPosition: null, inWorldPreviewMesh: null, current: null });
    },
  };
}
