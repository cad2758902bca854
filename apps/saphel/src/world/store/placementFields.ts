// Fields of placed props, sketch objects and in-world prop editing, at their
// starting values. Their actions come with the props and editing slices.
import type { PlacementFields } from "./mundusState";

export function placementDefaults(): PlacementFields {
  return {
    objects: new Map(),
    selectedObjectId: null,
    fabricae: new Map(),
    selectedFabricaId: null,
    _pendingFabricaPosition: null,
    _draggingFabricaId: null,
    _dragOffset: null,
    worldTransformMode: "none",
    worldTransformControls: null,
    _transformControlsClicked: false,
    sketchPoints: [],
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
