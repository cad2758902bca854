// The field sampled on a regular grid of (res + 1)³ points inside the bounds,
// x fastest, then y, then z.
import type { BrushField } from "./brushField";
import type { CsgBounds } from "./csgMessages";

export interface SampleGrid {
  /** Cells per axis. */
  res: number;
  /** Samples per axis, res + 1. */
  n: number;
  min: [number, number, number];
  step: [number, number, number];
  distances: Float32Array;
  materials: Uint8Array;
}

export function sampleGrid(field: BrushField, bounds: CsgBounds, res: number): SampleGrid {
  const n = res + 1;
  const min: [number, number, number] = [bounds.min.x, bounds.min.y, bounds.min.z];
  const step: [number, number, number] = [
    (bounds.max.x - bounds.min.x) / res,
    (bounds.max.y - bounds.min.y) / res,
    (bounds.max.z - bounds.min.z) / res,
  ];
  const distances = new Float32Array(n * n * n);
  const materials = new Uint8Array(n * n * n);
  if (field.empty) {
    distances.fill(Infinity);
    return { res, n, min, step, distances, materials };
  }
  const out = new Float64Array(2);
  let index = 0;
  for (let k = 0; k < n; k++) {
    const z = min[2] + k * step[2];
    for (let j = 0; j < n; j++) {
      const y = min[1] + j * step[1];
      for (let i = 0; i < n; i++) {
        field.sample(min[0] + i * step[0], y, z, out);
        distances[index] = out[0];
        materials[index] = out[1];
        index++;
      }
    }
  }
  return { res, n, min, step, distances, materials };
}
