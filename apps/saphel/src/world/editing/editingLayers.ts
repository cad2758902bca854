// Render layers of in-world editing: layer 0 holds everything, layer 1 the
// prop being edited with its gizmos and solid (what the focus effect keeps
// in colour), and the frozen box outline around the current target.
import { Box3, Vector3, type Box3Helper, type Object3D } from "three";
import { MEEPLE_BASE, SELECTION_RING } from "../../props";

export const DEFAULT_LAYER = 0;
export const FOCUS_LAYER = 1;
/** More nodes than this is not a prop preview: the whole scene was probably passed by mistake. */
const MAX_FOCUS_NODES = 50;

export function setEditingLayer(object: Object3D): void {
  if ((object as { isScene?: boolean }).isScene) {
    console.error("[setEditingLayer] REFUSING to set layer on Scene!");
    return;
  }
  let count = 0;
  object.traverse(() => count++);
  if (count > MAX_FOCUS_NODES) {
    console.error(
      "[setEditingLayer] REFUSING to set layer on object with",
      count,
      "descendants:",
      object.name || object.type,
    );
    return;
  }
  object.traverse((node) => node.layers.enable(FOCUS_LAYER));
}

export function clearEditingLayer(object: Object3D): void {
  object.traverse((node) => {
    node.layers.disable(FOCUS_LAYER);
    node.layers.enable(DEFAULT_LAYER);
  });
}

/** Sets the outline to the target's world box (without its ring and base); it does not follow the target. */
export function fitBoundingBox(outline: Box3Helper, target: Object3D): void {
  target.updateMatrixWorld(true);
  const hidden: Object3D[] = [];
  target.traverse((node) => {
    if ((node.name === SELECTION_RING || node.name === MEEPLE_BASE) && node.visible) {
      node.visible = false;
      hidden.push(node);
    }
  });
  const box = new Box3();
  target.traverseVisible((node) => {
    if ((node as { isMesh?: boolean }).isMesh) box.expandByObject(node, true);
  });
  outline.box.copy(box);
  outline.updateMatrixWorld(true);
  console.log(
    "[BoxHelper] target:",
    target.name,
    "scale:",
    target.scale.toArray(),
    "size:",
    box.getSize(new Vector3()).toArray(),
    "children:",
    target.children.map((child) => child.name),
  );
  for (const node of hidden) node.visible = true;
}
