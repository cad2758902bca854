// The transform gizmo of a placed prop: three's transform controls on the
// view's canvas, moving, turning or scaling the prop's group. Scaling stays
// uniform; the end of a drag writes the group's transform back to the prop.
import { TransformControls } from "three/examples/jsm/controls/TransformControls.js";
import type { Object3D } from "three";
import type { MundusGet, MundusSet, WorldTransformMode } from "./mundusState";

const GIZMO_MODES = { move: "translate", rotate: "rotate", scale: "scale" } as const;

export function gizmoModeOf(mode: Exclude<WorldTransformMode, "none">): "translate" | "rotate" | "scale" {
  return GIZMO_MODES[mode];
}

/** Detaches the world gizmo, takes its handles out of the scene and releases it. */
export function releaseWorldGizmo(get: MundusGet, set: MundusSet): void {
  const gizmo = get().worldTransformControls;
  if (!gizmo) return;
  gizmo.detach();
  gizmo.getHelper().removeFromParent();
  gizmo.dispose();
  const { controls } = get();
  if (controls) controls.enabled = true;
  set({ worldTransformControls: null });
}

/**
 * Makes one axis scale of a uniform scale: the axis the drag changed sets
 * all three, so the prop can grow and shrink alike.
 */
export function uniformScale(object: Object3D, before: number): void {
  const { x, y, z } = object.scale;
  console.log("[WorldScale] Before:", x, y, z);
  const changed = [x, y, z].reduce((a, b) => (Math.abs(b - before) > Math.abs(a - before) ? b : a));
  object.scale.setScalar(changed);
  console.log("[WorldScale] After:", changed, changed, changed);
}

/** A gizmo in `mode` on the group of the prop `id`; null without a complete view. */
export function createWorldGizmo(
  get: MundusGet,
  set: MundusSet,
  id: string,
  group: Object3D,
  mode: Exclude<WorldTransformMode, "none">,
  onDragEnd: (id: string, group: Object3D) => void,
): TransformControls | null {
  const { camera, renderer, scene, controls } = get();
  if (!camera || !renderer || !scene) return null;
  const gizmo = new TransformControls(camera, renderer.domElement);
  gizmo.setMode(gizmoModeOf(mode));
  gizmo.attach(group);
  scene.add(gizmo.getHelper());
  let scaleAtStart = group.scale.x;
  gizmo.addEventListener("mouseDown", () => {
    scaleAtStart = group.scale.x;
    set({ _transformControlsClicked: true });
  });
  gizmo.addEventListener("objectChange", () => {
    if (gizmo.mode === "scale") uniformScale(group, scaleAtStart);
  });
  gizmo.addEventListener("dragging-changed", (event) => {
    const dragging = (event as unknown as { value: boolean }).value;
    if (controls) controls.enabled = !dragging;
    if (!dragging) onDragEnd(id, group);
  });
  return gizmo;
}
