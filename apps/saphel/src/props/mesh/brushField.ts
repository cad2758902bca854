// The combined solid of a request's brushes as one field: the distance at a
// point and the material of the brush that made the surface there. Brushes
// act in a fixed order whatever their order in the list: all additions, then
// all removals, then intersections.
import { brushDistanceAt, compileBrush, type CompiledBrush } from "./brushDistance";
import type { CsgBrush } from "./csgMessages";

const RANK: Record<string, number> = { union: 0, smoothunion: 1, subtract: 2, smoothsubtract: 3, intersect: 4 };
const rankOf = (operation: string) => (Object.hasOwn(RANK, operation) ? RANK[operation] : 5);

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

export interface Step {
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
  /**
   * True when the distance changes by no more than the distance moved, so
   * that the value at a point bounds it all around. Every kind keeps this but
   * stairs, whose distance jumps from one step to the next.
   */
  bounded: boolean;
  /** The brushes that take part, in the order they act. */
  steps: readonly Step[];
}

/** Writes the distance and material that the steps give at a point into `out` [distance, material]. */
export function sampleSteps(steps: readonly Step[], x: number, y: number, z: number, out: Float64Array): void {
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
}

/** Slack on the comparisons below, so that rounding never decides that a step changes nothing. */
const SLACK = 1e-6;

/**
 * The steps that can change the field anywhere within `reach` of a point,
 * given each step's brush distance at that point (`values`, in step order).
 * A brush distance lies within `reach` of its value there, so a step whose
 * brush is certainly beaten by another, or certainly too far to act, leaves
 * every value and material in that ball exactly as it is, and is dropped.
 */
export function stepsNear(steps: readonly Step[], values: Float64Array, reach: number): Step[] {
  // The lowest the running distance can be after the additions: each blend
  // takes at most a quarter of its radius off the smaller of its two values.
  let unionLowest = Infinity;
  let blends = 0;
  for (let s = 0; s < steps.length; s++) {
    const rank = steps[s].rank;
    if (rank !== UNION && rank !== SMOOTH_UNION) continue;
    unionLowest = Math.min(unionLowest, values[s] - reach);
    if (rank === SMOOTH_UNION) blends += Math.max(steps[s].k, 0) / 4;
  }
  unionLowest -= blends;
  // Lowest highest value of a plain addition: one certainly above it is never the nearest.
  let plainHighest = Infinity;
  for (let s = 0; s < steps.length; s++)
    if (steps[s].rank === UNION) plainHighest = Math.min(plainHighest, values[s] + reach);

  const kept: Step[] = [];
  let runningHighest = Infinity;
  for (let s = 0; s < steps.length; s++) {
    const step = steps[s];
    const low = values[s] - reach;
    const high = values[s] + reach;
    const k = Math.max(step.k, 0);
    switch (step.rank) {
      case UNION:
        // Never the smallest (and so never the material) where another addition is certainly smaller.
        if (low > plainHighest + SLACK) continue;
        runningHighest = Math.min(runningHighest, high);
        break;
      case SMOOTH_UNION:
        // Farther than the blend from the solid so far: min, and no blend.
        if (low >= runningHighest + k + SLACK) continue;
        runningHighest = Math.min(runningHighest, high);
        break;
      case SUBTRACT:
        if (-low <= unionLowest - SLACK) continue;
        break;
      case SMOOTH_SUBTRACT:
        if (-low <= unionLowest - k - SLACK) continue;
        break;
    }
    kept.push(step);
  }
  return kept;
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
    bounded: brushes.every((b) => b.operation === "none" || b.type !== "stairs"),
    steps,
    sample: (x, y, z, out) => sampleSteps(steps, x, y, z, out),
  };
}
