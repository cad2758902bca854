// The DUDEZI screen's keys, in order of precedence: the prop being edited in
// place, undo and redo, removing the selection, the transform mode of the
// selected prop. Keys typed into a text field never reach the map, and a key
// another handler already took is left alone.
import { isTextEntryTarget } from "../../sketch/strokeMath";

export type TransformMode = "none" | "move" | "rotate" | "scale";
export type EditingTool = "move" | "rotate" | "scale";

/** What the keys read and call on the world (and the prop editor's context). */
export interface MundusKeyTarget {
  editing: boolean;
  selectedFabricaId: string | null;
  selectedObjectId: string | null;
  worldTransformMode: TransformMode;
  /** Whether the game master's tools are in use (a joined player only views). */
  canEdit: boolean;
  undo(): void;
  redo(): void;
  removeFabrica(id: string): void;
  removeObject(id: string): void;
  setWorldTransformMode(mode: TransformMode): void;
  setEditingTool(tool: EditingTool): void;
  commitEditing(): void;
  cancelEditing(): void;
}

const TOOL_KEYS: Readonly<Record<string, EditingTool>> = { g: "move", r: "rotate", t: "scale" };

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  target: EventTarget | null;
  defaultPrevented: boolean;
  preventDefault(): void;
}

/** Handles one key press; true when it acted. */
export function handleMundusKey(event: KeyPress, world: MundusKeyTarget): boolean {
  if (event.defaultPrevented || isTextEntryTarget(event.target)) return false;
  const key = event.key;
  const lower = key.toLowerCase();
  const plain = !event.ctrlKey && !event.metaKey;

  if (world.editing) {
    if (key === "Escape") {
      event.preventDefault();
      world.cancelEditing();
      return true;
    }
    if (key === "Enter") {
      event.preventDefault();
      world.commitEditing();
      return true;
    }
    if (plain && TOOL_KEYS[lower]) {
      event.preventDefault();
      world.setEditingTool(TOOL_KEYS[lower]);
      return true;
    }
  }
  if (!world.canEdit) return false;

  if ((event.ctrlKey || event.metaKey) && lower === "z") {
    event.preventDefault();
    if (event.shiftKey) world.redo();
    else world.undo();
    return true;
  }
  if (key === "Delete" || key === "Backspace") {
    if (world.selectedFabricaId) {
      world.removeFabrica(world.selectedFabricaId);
      return true;
    }
    if (world.selectedObjectId) {
      world.removeObject(world.selectedObjectId);
      return true;
    }
    return false;
  }
  if (plain && world.selectedFabricaId && !world.editing && TOOL_KEYS[lower]) {
    event.preventDefault();
    const mode = TOOL_KEYS[lower];
    world.setWorldTransformMode(world.worldTransformMode === mode ? "none" : mode);
    return true;
  }
  return false;
}
