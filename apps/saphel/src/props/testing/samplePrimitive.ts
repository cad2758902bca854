// Test helper: a primitive of the given kind and operation at the origin,
// unturned and unscaled, with any fields replaced. Never imported by the page.
import type { FabricaPrimitive } from "../fabricaRecord";

let next = 0;

export function samplePrimitive(
  type: string,
  operation = "union",
  extra: Partial<FabricaPrimitive> = {},
): FabricaPrimitive {
  return {
    id: `prim_1_${(next++).toString(36)}`,
    type,
    operation,
    position: [0, 0, 0],
    rotation: [0, 0, 0],
    scale: [1, 1, 1],
    color: "#808080",
    ...extra,
  };
}
