// The world's keys, as the DUDEZI screen's scope of the page's key router:
// Ctrl or Cmd with z undoes (with Shift redoes), Delete or Backspace removes
// the selected prop or else the selected sketch object, and g, r, t switch
// the selected prop's gizmo between move, rotate, scale and off. The router
// keeps keys typed into fields, and keys taken by a dialog or an editor
// above, away from here; a player in a session changes nothing of the host's map.
import { registerKeyScope } from "../../frame/keys/keyRouter";
import type { MundusState, WorldTransformMode } from "../store/mundusState";

const GIZMO_KEYS: Record<string, Exclude<WorldTransformMode, "none">> = { g: "move", r: "rotate", t: "scale" };

/** Handles one key press; true when the world used it. */
export function handleWorldKey(state: MundusState, event: KeyboardEvent): boolean {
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
    event.preventDefault();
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

/** The world's keys as the app screen's scope (a canvas view); returns the remover. */
export function installWorldKeys(state: () => MundusState): () => void {
  return registerKeyScope({
    layer: "screen",
    canvas: true,
    keyDown: (event) => handleWorldKey(state(), event),
  });
}
