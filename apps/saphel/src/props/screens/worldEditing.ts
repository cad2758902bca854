// What ZUZUDAVEDO asks of the world when a prop is made or changed in place
// on the map, and where a prop goes when no spot was chosen.
import type { Camera } from "three";
import type { WorldPoint } from "../../frame/panels/fabricatorContext";
import { aheadOfCamera, type MundusState, useMundusStore } from "../../world";

export function worldEditing(): MundusState {
  return useMundusStore.getState();
}

/** Whether the world's transform gizmo or face handles are being dragged. */
export function worldGizmoDragging(world: MundusState): boolean {
  return Boolean(world.editingTransformControls?.dragging || world.editingFaceHandles?.dragging);
}

/**
 * Where a prop made for the map goes: the chosen spot; else 5 units in front
 * of the camera along its view flattened to the ground, at height 0; else the
 * origin.
 */
export function placementPoint(pending: WorldPoint | null, camera: Camera | null): WorldPoint {
  if (pending) return { ...pending };
  return aheadOfCamera(camera);
}
