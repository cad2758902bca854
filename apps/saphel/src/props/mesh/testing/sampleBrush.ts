// Test helper: a brush of the mesh worker with plain defaults (a union at the
// origin, unturned, smoothness 0.3, material 0), changed by `extra`. Never
// imported by the page itself.
import type { CsgBrush } from "../csgMessages";

export function sampleBrush(type: string, size: number[], extra: Partial<CsgBrush> = {}): CsgBrush {
  return {
    id: "b",
    type,
    operation: "union",
    position: [0, 0, 0],
    rotation: [0, 0, 0],
    size,
    smoothness: 0.3,
    materialId: 0,
    color: "#ffffff",
    ...extra,
  };
}
