// The field sampled only near its surface. The grid's cells are split into
// blocks, halved again and again; the distance at a block's centre bounds
// the distance anywhere in it (the field changes by at most the distance
// moved), so a block whose centre lies farther from the surface than its
// corners do holds no surface and is never sampled. The cells of the blocks
// that remain are the only ones whose corners can straddle zero: their
// corners are sampled at exactly the points of the full grid, so marching
// them gives the full grid's mesh. Within a block only the brushes that can
// change the field there are evaluated.
import { brushDistanceAt } from "./brushDistance";
import { sampleSteps, stepsNear, type BrushField, type Step } from "./brushField";
import type { CsgBounds } from "./csgMessages";
import type { SampleGrid } from "./sampleGrid";

/** Blocks of at most this many cells per axis are sampled whole instead of tested and split further. */
const LEAF_CELLS = 1;

export interface BandGrid extends SampleGrid {
  /** Cells (i + j·res + k·res²) that may hold surface, in increasing order: only these are marched. */
  cells: Uint32Array;
  /** Field evaluations made, for the benchmark. */
  evaluations: number;
}

export function sampleNearSurface(field: BrushField, bounds: CsgBounds, res: number): BandGrid {
  const n = res + 1;
  const nn = n * n;
  const min: [number, number, number] = [bounds.min.x, bounds.min.y, bounds.min.z];
  const step: [number, number, number] = [
    (bounds.max.x - bounds.min.x) / res,
    (bounds.max.y - bounds.min.y) / res,
    (bounds.max.z - bounds.min.z) / res,
  ];
  const distances = new Float32Array(n * nn);
  const materials = new Uint8Array(n * nn);
  const sampled = new Uint8Array(n * nn);
  const cellMarks = new Uint8Array(res * res * res);
  const out = new Float64Array(2);
  let evaluations = 0;
  let marked = 0;

  const samplePoint = (steps: readonly Step[], i: number, j: number, k: number) => {
    const g = i + j * n + k * nn;
    if (sampled[g]) return;
    sampled[g] = 1;
    // The same arithmetic as the full grid, so each point gets the same value.
    sampleSteps(steps, min[0] + i * step[0], min[1] + j * step[1], min[2] + k * step[2], out);
    evaluations++;
    distances[g] = out[0];
    materials[g] = out[1];
  };

  const sampleBlock = (
    steps: readonly Step[],
    i0: number,
    i1: number,
    j0: number,
    j1: number,
    k0: number,
    k1: number,
  ) => {
    for (let k = k0; k <= k1; k++)
      for (let j = j0; j <= j1; j++) for (let i = i0; i <= i1; i++) samplePoint(steps, i, j, k);
    for (let k = k0; k < k1; k++)
      for (let j = j0; j < j1; j++)
        for (let i = i0; i < i1; i++) {
          cellMarks[i + j * res + k * res * res] = 1;
          marked++;
        }
  };

  /** Cells [i0, i1) × [j0, j1) × [k0, k1). */
  const values = new Float64Array(field.steps.length);
  const visit = (
    parentSteps: readonly Step[],
    i0: number,
    i1: number,
    j0: number,
    j1: number,
    k0: number,
    k1: number,
  ) => {
    const ci = i1 - i0;
    const cj = j1 - j0;
    const ck = k1 - k0;
    if (ci <= LEAF_CELLS && cj <= LEAF_CELLS && ck <= LEAF_CELLS) {
      sampleBlock(parentSteps, i0, i1, j0, j1, k0, k1);
      return;
    }
    const hx = (ci * step[0]) / 2;
    const hy = (cj * step[1]) / 2;
    const hz = (ck * step[2]) / 2;
    const cx = min[0] + i0 * step[0] + hx;
    const cy = min[1] + j0 * step[1] + hy;
    const cz = min[2] + k0 * step[2] + hz;
    // A little slack for rounding: every point of the block lies well within this of its centre.
    const reach = Math.sqrt(hx * hx + hy * hy + hz * hz) * (1 + 1e-6) + 1e-9;
    for (let s = 0; s < parentSteps.length; s++) values[s] = brushDistanceAt(parentSteps[s].brush, cx, cy, cz);
    const steps = parentSteps.length > 1 ? stepsNear(parentSteps, values, reach) : parentSteps;
    sampleSteps(steps, cx, cy, cz, out);
    evaluations++;
    if (Math.abs(out[0]) > reach) return;
    // Halve each axis longer than a leaf; children in z, y, x order.
    const si = ci > LEAF_CELLS ? i0 + Math.ceil(ci / 2) : i1;
    const sj = cj > LEAF_CELLS ? j0 + Math.ceil(cj / 2) : j1;
    const sk = ck > LEAF_CELLS ? k0 + Math.ceil(ck / 2) : k1;
    for (let za = k0; za < k1; za = za === k0 ? sk : k1) {
      const zb = za === k0 ? sk : k1;
      for (let ya = j0; ya < j1; ya = ya === j0 ? sj : j1) {
        const yb = ya === j0 ? sj : j1;
        for (let xa = i0; xa < i1; xa = xa === i0 ? si : i1) visit(steps, xa, xa === i0 ? si : i1, ya, yb, za, zb);
      }
    }
  };

  if (!field.empty) visit(field.steps, 0, res, 0, res, 0, res);

  const cells = new Uint32Array(marked);
  let c = 0;
  for (let cell = 0; cell < cellMarks.length; cell++) if (cellMarks[cell]) cells[c++] = cell;
  return { res, n, min, step, distances, materials, cells, evaluations };
}
