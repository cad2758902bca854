// What the other parts of the page use to turn a prop's primitives into
// scene meshes. An entry of its own in the page build (vite.config.ts), so
// that it and its mesh worker are always embedded by the host.
export {
  createPrimitiveGeometry,
  createTeddyGeometryFromPath,
  TEDDY_NOT_LOADED,
  TEDDY_TOO_FEW_POINTS,
} from "./shapes/primitiveGeometry";
export { createPrimitiveMesh, disposeObjectTree } from "./shapes/primitiveMesh";
export { CSG_RESOLUTIONS, OPERATION_KINDS, PRIMITIVE_KINDS } from "./shapes/primitiveKinds";
export { brushBounds, primitiveToBrush } from "./csg/primitiveBrush";
export { CSGWorker, CSGWorkerPool, getCSGWorker, getCSGWorkerPool, startMeshWorker } from "./csg/CSGWorker";
export type { MeshRequester } from "./csg/CSGWorker";
export { combinedColor, generateCSGGeometry, generateCSGMesh, DEFAULT_CSG_COLOR } from "./csg/generateCSG";
export { parseTeddyPath } from "./teddyPath";
export { CSG_WORKER_ERROR } from "./mesh/csgMessages";
