// The overall size of a sculpted prop, recomputed from its primitives after
// every change of the list: the box around every primitive's scaled unit
// footprint (rotation is not taken into account).
import type { FabricaPrimitive, FabricaSize } from "./fabricaRecord";

/** Unit footprint x × y × z of a primitive type; every other type is 1 × 1 × 1. */
const FOOTPRINTS: Record<string, readonly [number, number, number]> = {
  capsule: [0.6, 1, 0.6],
  torus: [1.1, 0.3, 1.1],
};

const MIN_EXTENT = 0.1;

export function sizeFromPrimitives(primitives: readonly FabricaPrimitive[]): FabricaSize {
  if (primitives.length === 0) return { length: 1, width: 1, height: 1 };
  const min = [Infinity, Infinity, Infinity];
  const max = [-Infinity, -Infinity, -Infinity];
  for (const p of primitives) {
    // Own keys only: a type from a file or a peer such as "constructor" is no footprint.
    const footprint = Object.hasOwn(FOOTPRINTS, p.type) ? FOOTPRINTS[p.type] : [1, 1, 1];
    for (let axis = 0; axis < 3; axis++) {
      const half = (footprint[axis] * p.scale[axis]) / 2;
      // A negative scale mirrors the shape; its footprint is as wide.
      const reach = Math.abs(half);
      min[axis] = Math.min(min[axis], p.position[axis] - reach);
      max[axis] = Math.max(max[axis], p.position[axis] + reach);
    }
  }
  return {
    length: Math.max(MIN_EXTENT, max[0] - min[0]),
    width: Math.max(MIN_EXTENT, max[2] - min[2]),
    height: Math.max(MIN_EXTENT, max[1] - min[1]),
  };
}
