// The screen's keys on the window while it is shown (see `handleMundusKey`).
import { useEffect } from "react";
import { useFabricaStore } from "../../props/store/useFabricaStore";
import { useMundusStore } from "../store/useMundusStore";
import { handleMundusKey, type MundusKeyTarget } from "./mundusKeys";

/** What the keys act on, read from the stores at the moment of the key press. */
function keyTarget(canEdit: boolean): MundusKeyTarget {
  const world = useMundusStore.getState() as ReturnType<typeof useMundusStore.getState> & Partial<PlacedActions>;
  const missing = () => {};
  return {
    editing: world.editingPreview !== null,
    selectedFabricaId: world.selectedFabricaId,
    selectedObjectId: world.selectedObjectId,
    worldTransformMode: world.worldTransformMode,
    canEdit,
    undo: () => world.undo(),
    redo: () => world.redo(),
    removeFabrica: (id) => (world.removeFabrica ?? missing)(id),
    removeObject: (id) => (world.removeObject ?? missing)(id),
    setWorldTransformMode: (mode) => (world.setWorldTransformMode ?? missing)(mode),
    setEditingTool: (tool) => (world.setEditingTool ?? missing)(tool),
    commitEditing: () => {
      (world.commitEditingPreview ?? missing)();
      useFabricaStore.getState().setContext("browser");
    },
    cancelEditing: () => {
      (world.clearEditingPreview ?? missing)();
      useFabricaStore.getState().setContext("browser");
    },
  };
}

interface PlacedActions {
  removeFabrica(id: string): void;
  removeObject(id: string): void;
  setWorldTransformMode(mode: MundusKeyTarget["worldTransformMode"]): void;
  setEditingTool(tool: "move" | "rotate" | "scale"): void;
  commitEditingPreview(): void;
  clearEditingPreview(): void;
}

export function useMundusKeys(canEdit: boolean): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => void handleMundusKey(event, keyTarget(canEdit));
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [canEdit]);
}
