// The screen's keys on the window while it is shown (see `handleMundusKey`).
import { useEffect } from "react";
import { useFabricaStore } from "../../props/store/useFabricaStore";
import { useMundusStore } from "../store/useMundusStore";
import { handleMundusKey, type MundusKeyTarget } from "./mundusKeys";

/** What the keys act on, read from the stores at the moment of the key press. */
function keyTarget(canEdit: boolean): MundusKeyTarget {
  const world = useMundusStore.getState();
  return {
    editing: world.editingPreview !== null,
    selectedFabricaId: world.selectedFabricaId,
    selectedObjectId: world.selectedObjectId,
    worldTransformMode: world.worldTransformMode,
    canEdit,
    undo: () => world.undo(),
    redo: () => world.redo(),
    removeFabrica: (id) => world.removeFabrica(id),
    removeObject: (id) => world.removeObject(id),
    setWorldTransformMode: (mode) => world.setWorldTransformMode(mode),
    setEditingTool: (tool) => world.setEditingTool(tool),
    commitEditing: () => {
      world.commitEditingPreview();
      useFabricaStore.getState().setContext("browser");
    },
    cancelEditing: () => {
      world.clearEditingPreview();
      useFabricaStore.getState().setContext("browser");
    },
  };
}

export function useMundusKeys(canEdit: boolean): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => void handleMundusKey(event, keyTarget(canEdit));
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [canEdit]);
}
