// What the other apps may use of the prop maker: prop records, their meshes and previews, the prop store, the in-place editing panel and the prop maker panel.
export { fabricaData, isMeepleType, isPaperType, isSculptedType } from "./fabricaRecord";
export type { FabricaPrimitive, FabricaRecord, Vec3 } from "./fabricaRecord";
export { parseFabricaData } from "./fabricaShape";
export { FaceHandles } from "./gizmo/FaceHandles";
export { writeBackPrimitiveTransform } from "./gizmo/primitiveWriteBack";
export {
  combinedColor,
  createPrimitiveMesh,
  disposeObjectTree,
  generateCSGGeometry,
  getCSGWorkerPool,
} from "./meshBuilding";
export type { MeshRequester } from "./meshBuilding";
export { MEEPLE_BASE, SELECTION_RING } from "./preview/contentBox";
export { PLACEHOLDER, createFabricaPreview } from "./preview/fabricaPreview";
export { buildMeepleBaseGeometry } from "./preview/meepleBase";
export { HIGHLIGHT } from "./preview/previewLooks";
export { propTexture } from "./preview/propTextures";
export { placePrimitiveMeshes, previewChange } from "./preview/previewChange";
export { refreshSelectionRing } from "./preview/selectionRing";
export { giveSunShadowMap } from "./preview/sunShadowMap";
export { InWorldEditorPanel } from "./screens/InWorldEditorPanel";
export { primitiveMaterial } from "./shapes/primitiveMesh";
export { useFabricaStore } from "./store/useFabricaStore";
export { FabricatorSatellite } from "./screens/FabricatorSatellite";
export type { FabricaLinks } from "./screens/fabricaLinks";
export type { FabricaTool } from "./store/fabricaState";
