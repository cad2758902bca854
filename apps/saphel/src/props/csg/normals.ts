// Unit normals for a boolean's result: its vertex normals are blends of the
// inputs' normals, so they are brought back to unit length; a vertex whose
// blend cancels out takes the area-weighted normal of its triangles.
import { areaWeightedNormals } from "../mesh/marchingCubes";

export function normaliseNormals(
  normals: Float32Array,
  positions: Float32Array,
  indices: ArrayLike<number>,
): Float32Array {
  let fallback: Float32Array | null = null;
  for (let v = 0; v < normals.length; v += 3) {
    const length = Math.hypot(normals[v], normals[v + 1], normals[v + 2]);
    if (length > 1e-6) {
      normals[v] /= length;
      normals[v + 1] /= length;
      normals[v + 2] /= length;
      continue;
    }
    fallback ??= areaWeightedNormals(positions, indices);
    normals[v] = fallback[v];
    normals[v + 1] = fallback[v + 1];
    normals[v + 2] = fallback[v + 2];
  }
  return normals;
}
