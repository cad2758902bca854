// The combined solid of a request's brushes as one field: the distance at a
// point and the material of the brush that made the surface there. Brushes
// act in a fixed order whatever their order in the list: all additions, then
// all removals, then intersections.
import { brushDistanceAt, compileBrush, type CompiledBrush } from "./brushDistance";
import type { CsgBrush } from "./csgMessages";

const RANK: Record<string, number> = { union: 0, smoothunion: 1, subtract: 2, smoothsubtract: 3, intersect: 4 };
const rankOf = (operation: string) => RANK[operation] ?? 5;

/** Smooth minimum: min(a, b) with a rounded blend of radius k. */
export function smin(a: number, b: number, k: number): number {
  if (k <= 0) return Math.min(a, b);
  const h = Math.max(k - Math.abs(a - b), 0) / k;
  return Math.min(a, b) - h * h * k * 0.25;
}

/** Smooth maximum: max(a, c) with a rounded blend of radius k. */
export function smax(a: number, c: number, k: number): number {
  if (k <= 0) return Math.max(a, c);
  const h = Math.max(k - Math.abs(a - c), 0) / k;
  return Math.max(a, c) + h * h * k * 0.25;
}

const UNION = 0;
const SMOOTH_UNION = 1;
const SUBTRACT = 2;
const SMOOTH_SUBTRACT = 3;
const INTERSECT = 4;

interface Step {
  /** The operation's rank; 5 and above have no effect. */
  rank: number;
  brush: CompiledBrush;
  k: number;
  material: number;
}

export interface BrushField {
  /** Writes the distance and material at a point into `out` [distance, material]. */
  sample(x: number, y: number, z: number, out: Float64Array): void;
  /** True when no brush takes part: the field is +∞ everywhere. */
  empty: boolean;
}

export function compileField(brushes: readonly CsgBrush[]): BrushField {
  const steps: Step[] = brushes
    .filter((b) => b.operation !== "none")
    .map((b, index) => ({ b, index }))
    .sort((p, q) => rankOf(p.b.operation) - rankOf(q.b.operation) || p.index - q.index)
    .map(({ b }) => ({
      rank: rankOf(b.operation),
      brush: compileBrush(b),
      k: b.smoothness,
      material: b.materialId & 0xff,
    }));
  return {
    empty: steps.length === 0,
    sample(x, y, z, out) {
      let d = Infinity;
      let m = 0;
      for (let s = 0; s < steps.length; s++) {
        const step = steps[s];
        const b = brushDistanceAt(step.brush, x, y, z);
        switch (step.rank) {
          case UNION:
            if (b < d) {
              d = b;
              m = step.material;
            }
            break;
          case SMOOTH_UNION: {
            const d0 = d;
            d = smin(d, b, step.k);
            if (b < d0) m = step.material;
            break;
          }
          case SUBTRACT:
            d = Math.max(d, -b);
            break;
          case SMOOTH_SUBTRACT:
            d = smax(d, -b, step.k);
            break;
          case INTERSECT:
            d = Math.max(d, b);
            break;
        }
      }
      out[0] = d;
      out[1] = m;
    },
  };
}
