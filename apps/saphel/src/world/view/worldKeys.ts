// The world's keys on the window: Ctrl or Cmd with z undoes (with Shift
// redoes), Delete or Backspace removes the selected prop or else the
// selected sketch object, and g, r, t switch the selected prop's gizmo
// between move, rotate, scale and off. Keys typed into a text field are
// the field's; on a map this user only views, the world refuses each change
// and says why.
import { isTextEntryTarget } from "../../sketch/strokeMath";
import type { MundusState, WorldTransformMode } from "../store/mundusState";

const GIZMO_KEYS: Record<string, Exclude<WorldTransformMode, "none">> = { g: "move", r: "rotate", t: "scale" };

/** Handles one key press; true when the world used it. */
export function handleWorldKey(state: MundusState, event: KeyboardEvent): boolean {
  if (isTextEntryTarget(event.target)) return false;
  const key = event.key.toLowerCase();
  if ((event.ctrlKey || event.metaKey) && key === "z") {
    event.preventDefault();
    if (event.shiftKey) state.redo();
    else state.undo();
    return true;
  }
  if (event.ctrlKey || event.metaKey || event.altKey) return false;
  if (event.key === "Delete" || event.key === "Backspace") {
    if (state.selectedFabricaId) state.removeFabrica(state.selectedFabricaId);
    else if (state.selectedObjectId) state.removeObject(state.selectedObjectId);
    else return false;
    return true;
  }
  const mode = GIZMO_KEYS[key];
  if (mode && state.selectedFabricaId && !state.editingPreview) {
    event.preventDefault();
    state.setWorldTransformMode(state.worldTransformMode === mode ? "none" : mode);
    return true;
  }
  return false;
}

/** Listens on the window for the world's keys; returns the remover. */
export function installWorldKeys(state: () => MundusState): () => void {
  const down = (event: KeyboardEvent) => {
    handleWorldKey(state(), event);
  };
  window.addEventListener("keydown", down);
  return () => window.removeEventListener("keydown", down);
}
