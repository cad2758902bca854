// The mesh worker's two messages: a request of brushes to mesh, and the
// reply with the mesh's arrays (transferred, not copied) or an error text.

export type BrushVec3 = [number, number, number];

export interface CsgBounds {
  min: { x: number; y: number; z: number };
  max: { x: number; y: number; z: number };
}

/** One solid of a mesh request, made from a prop's primitive. */
export interface CsgBrush {
  /** The primitive's id; not read by the worker. */
  id: string;
  /** "box", "sphere", "cylinder", "capsule", "torus", "ramp", "stairs", "arch", "pipe", "roundbox", "teddy", "pyramid"; any other is a unit box. */
  type: string;
  /** "none", "union", "subtract", "intersect", "smoothunion" or "smoothsubtract"; any other has no effect. */
  operation: string;
  /** Centre of the brush (for "pyramid", the centre of its base). */
  position: BrushVec3;
  /** Radians; world = Rz(z)·Ry(y)·Rx(x)·local + position: about x first, then y, then z. */
  rotation: BrushVec3;
  /** Dimensions, meaning per kind. */
  size: number[];
  /** Blend radius of the smooth operations. */
  smoothness: number;
  /** Material number 0..255 reported per vertex. */
  materialId: number;
  /** Carried along, not read. */
  color: string;
  /** Carried along, not read. */
  teddyPath?: string;
}

export interface CsgRequest {
  brushes: CsgBrush[];
  bounds: CsgBounds;
  /** Cells per axis. */
  resolution: number;
}

export interface CsgWorkerRequest {
  id: number;
  request: CsgRequest;
}

export interface CsgTiming {
  evalMs: number;
  marchMs: number;
  totalMs: number;
}

export interface CsgMeshReply {
  id: number;
  vertices: Float32Array;
  normals: Float32Array;
  indices: Uint32Array;
  vertexMaterials: Uint8Array;
  bounds: CsgBounds;
  timing: CsgTiming;
}

export interface CsgErrorReply {
  id: number;
  error: string;
}

export type CsgWorkerReply = CsgMeshReply | CsgErrorReply;

/** The text every failed mesh request carries (an error reply adds its detail after ": "). */
export const CSG_WORKER_ERROR = "CSG worker error";

/** Most cells per axis a request may ask for. */
export const MAX_RESOLUTION = 128;
/** Most brushes one request may hold. */
export const MAX_BRUSHES = 256;
/** Most entries of a brush's size list. */
export const MAX_SIZE_ENTRIES = 8;
