// Fields of in-world prop editing, at their starting values. Their actions
// come with the editing slice.
import type { PlacementFields } from "./mundusState";

export function placementDefaults(): PlacementFields {
  return {
    editingPreview: null,
    editingTransformControls: null,
    editingFaceHandles: null,
    editingTeddyPlane: null,
    editingBoundingBox: null,
    editingCSGMesh: null,
    editingCSGPending: false,
    _editingCSGDebounce: null,
    editingTool: "move",
    editingSelectedPrimitiveId: null,
  };
}
