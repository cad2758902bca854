// A prop made or changed in place on the map: the world's preview that
// follows the prop editor, placing the prop, the editing tools, and where a
// prop goes when no spot was chosen. The prop maker reaches these through
// the links the shell gives it.
import { useEffect, useRef } from "react";
import type { Camera } from "three";
import type { WorldPoint } from "../../frame/panels/fabricatorContext";
import { type FabricaRecord, type FabricaTool, useFabricaStore } from "../../props";
import type { MundusState } from "../store/mundusState";
import { useMundusStore } from "../store/useMundusStore";
import { aheadOfCamera } from "../view/dropPoint";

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

/** Drops the world's editing preview, if one is shown. */
export function clearWorldPreview(): void {
  const world = worldEditing();
  if (world.editingPreview) world.clearEditingPreview();
}

/**
 * Puts the edited prop on the map: the shown preview, else the prop at the
 * chosen spot. Refused by the map (at its limit), it throws the reason.
 */
export function placeFabricaInWorld(record: FabricaRecord): void {
  const world = worldEditing();
  const placed = world.editingPreview
    ? world.commitEditingPreview()
    : world.placeFabrica(record, placementPoint(world._pendingFabricaPosition, world.camera), true);
  if (!placed) {
    const { worldNotice, worldRefusal } = useMundusStore.getState();
    throw new Error(worldNotice ?? worldRefusal?.text ?? "The prop could not be placed on the map");
  }
  useMundusStore.setState({ _pendingFabricaPosition: null });
}

/** Whether a map is open in the world. */
export function useWorldMapOpen(): boolean {
  return useMundusStore((s) => s.currentMap !== null);
}

/** Whether the world is sketching a shape for the edited prop. */
export function useWorldSketching(): boolean {
  return useMundusStore((s) => s.editingTeddyPlane !== null);
}

/** The prop editor's tool chosen in place: the world's editing tool with it ("teddy" sketches there; paint stays in the editor). */
export function chooseWorldTool(tool: FabricaTool): void {
  const world = worldEditing();
  if (tool === "move" || tool === "rotate" || tool === "scale") world.setEditingTool(tool);
  else if (tool === "teddy") {
    if (!world.editingTeddyPlane) world.startTeddyDrawing();
    else world.setEditingTool("sketch");
  }
}

/**
 * While a prop is edited in place: the world's preview follows the prop and
 * its selected part. The record is followed from the store itself, so a key
 * typed into the prop re-renders no component for the preview's sake.
 */
export function useWorldPreview(active: boolean): void {
  const selectedPrimitiveId = useFabricaStore((s) => s.selectedPrimitiveId);
  const started = useRef(false);

  useEffect(() => {
    if (!active) {
      started.current = false;
      return;
    }
    const follow = (current: FabricaRecord | null) => {
      if (!current) return;
      const world = worldEditing();
      if (!started.current) {
        if (!world.scene) return;
        world.setEditingPreview(current, placementPoint(world._pendingFabricaPosition, null));
        useMundusStore.setState({ _pendingFabricaPosition: null });
        started.current = true;
        return;
      }
      // Typing a name rebuilds nothing, typing a position only moves that part.
      if (!worldGizmoDragging(world)) world.followEditingRecord(current);
    };
    follow(useFabricaStore.getState().current);
    return useFabricaStore.subscribe((state, previous) => {
      if (state.current !== previous.current) follow(state.current);
    });
  }, [active]);

  useEffect(() => {
    if (!active || !started.current) return;
    const world = worldEditing();
    if (world.editingSelectedPrimitiveId !== selectedPrimitiveId)
      world.selectEditingPrimitive(selectedPrimitiveId, false);
  }, [active, selectedPrimitiveId]);

  useEffect(() => () => clearWorldPreview(), []);
}
