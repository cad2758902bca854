// What ZUZUDAVEDO asks of the world when a prop is made or changed in place
// on the map: the editing preview, its tools and its drawing plane, placing
// a finished prop, and where a prop goes when no spot was chosen. These
// belong to the world store's placement and in-world editing parts; this is
// the prop screens' view of them.
import type { Camera } from "three";
import type { WorldPoint } from "../../frame/panels/fabricatorContext";
import { pointAheadOfCamera } from "../../world/screen/dropPoint";
import { useMundusStore } from "../../world/store/useMundusStore";
import type { FabricaRecord } from "../fabricaRecord";

export type WorldEditingTool = "move" | "rotate" | "scale" | "sketch";

export interface WorldEditing {
  editingPreview: unknown;
  editingTool: WorldEditingTool;
  editingTeddyPlane: unknown;
  editingSelectedPrimitiveId: string | null;
  editingTransformControls: { dragging?: boolean } | null;
  editingFaceHandles: { dragging?: boolean } | null;
  _pendingFabricaPosition: WorldPoint | null;
  camera: Camera | null;
  scene: unknown;
  currentMap: unknown;
  setEditingPreview(record: FabricaRecord, point: WorldPoint): void;
  updateEditingPreview(record: FabricaRecord): void;
  selectEditingPrimitive(id: string | null, syncToFabricator?: boolean): void;
  setEditingTool(tool: WorldEditingTool): void;
  startTeddyDrawing(): void;
  cancelTeddyDrawing(): void;
  commitEditingPreview(): string | null;
  clearEditingPreview(): void;
  placeFabrica(record: FabricaRecord, point: WorldPoint, embedded?: boolean): string;
}

/**
 * Whether this build's world can show a prop being edited in place and place
 * it; until it can, ZUZUDAVEDO offers prefab editing only.
 */
export function worldCanEditInPlace(): boolean {
  const world = useMundusStore.getState() as unknown as Partial<Record<keyof WorldEditing, unknown>>;
  return typeof world.setEditingPreview === "function" && typeof world.placeFabrica === "function";
}

export function worldEditing(): WorldEditing {
  return useMundusStore.getState() as unknown as WorldEditing;
}

/** Whether the world's transform gizmo or face handles are being dragged. */
export function worldGizmoDragging(world: WorldEditing): boolean {
  return Boolean(world.editingTransformControls?.dragging || world.editingFaceHandles?.dragging);
}

/**
 * Where a prop made for the map goes: the chosen spot; else 5 units in front
 * of the camera along its view flattened to the ground, at height 0; else the
 * origin.
 */
export function placementPoint(pending: WorldPoint | null, camera: Camera | null): WorldPoint {
  if (pending) return { ...pending };
  return camera ? pointAheadOfCamera(camera) : { x: 0, y: 0, z: 0 };
}
