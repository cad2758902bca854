// The mesh worker's whole job for one request, as a plain function: check the
// request, sample the combined field near its surface, extract the surface. Runs in the worker
// and, for tests and benchmarks, anywhere else.
import type { ManifoldToplevel } from "manifold-3d";
import { compileField } from "./brushField";
import {
  MAX_BRUSHES,
  MAX_RESOLUTION,
  MAX_SIZE_ENTRIES,
  type CsgBounds,
  type CsgBrush,
  type CsgRequest,
  type CsgTiming,
} from "./csgMessages";
import { exactSolid, hasExactSolid } from "./exactSolid";
import { marchingCubes, type MarchedMesh } from "./marchingCubes";
import { sampleNearSurface } from "./narrowBand";
import { sampleGrid } from "./sampleGrid";

export class CsgRequestError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "CsgRequestError";
  }
}

function fail(message: string): never {
  throw new CsgRequestError(message);
}

const isFiniteNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

function checkVec3(value: unknown, where: string): void {
  if (!Array.isArray(value) || value.length !== 3 || !value.every(isFiniteNumber))
    fail(`${where} is not three finite numbers`);
}

function checkPoint(value: unknown, where: string): { x: number; y: number; z: number } {
  const p = value as { x?: unknown; y?: unknown; z?: unknown } | null;
  if (typeof p !== "object" || p === null || ![p.x, p.y, p.z].every(isFiniteNumber))
    fail(`${where} is not a point of finite numbers`);
  return p as { x: number; y: number; z: number };
}

/** Throws a `CsgRequestError` naming the first thing wrong with a request. */
export function checkCsgRequest(value: unknown): asserts value is CsgRequest {
  if (typeof value !== "object" || value === null) fail("the request is not an object");
  const { brushes, bounds, resolution } = value as Partial<Record<keyof CsgRequest, unknown>>;
  if (!Number.isInteger(resolution) || (resolution as number) < 1 || (resolution as number) > MAX_RESOLUTION)
    fail(`the resolution is not a whole number from 1 to ${MAX_RESOLUTION}`);
  if (!Array.isArray(brushes)) fail("the brushes are not a list");
  if (brushes.length > MAX_BRUSHES) fail(`more than ${MAX_BRUSHES} brushes`);
  brushes.forEach((brush: Partial<CsgBrush> | null, i) => {
    const where = `brush ${i}`;
    if (typeof brush !== "object" || brush === null) fail(`${where} is not an object`);
    if (typeof brush.type !== "string") fail(`${where} has no type`);
    if (typeof brush.operation !== "string") fail(`${where} has no operation`);
    checkVec3(brush.position, `${where} position`);
    checkVec3(brush.rotation, `${where} rotation`);
    if (!Array.isArray(brush.size) || brush.size.length > MAX_SIZE_ENTRIES || !brush.size.every(isFiniteNumber))
      fail(`${where} size is not a list of finite numbers`);
    if (!isFiniteNumber(brush.smoothness)) fail(`${where} smoothness is not a finite number`);
    if (!Number.isInteger(brush.materialId) || (brush.materialId as number) < 0 || (brush.materialId as number) > 255)
      fail(`${where} material is not a whole number from 0 to 255`);
  });
  if (typeof bounds !== "object" || bounds === null) fail("the bounds are missing");
  const { min, max } = bounds as Partial<CsgBounds>;
  const lo = checkPoint(min, "bounds.min");
  const hi = checkPoint(max, "bounds.max");
  if (hi.x < lo.x || hi.y < lo.y || hi.z < lo.z) fail("bounds.max lies below bounds.min");
}

export interface MeshedBrushes extends MarchedMesh {
  timing: Omit<CsgTiming, "totalMs">;
}

/**
 * The request's solid. With the solid-geometry module, brushes that all have
 * an exact surface are combined as surfaces (far fewer triangles, sharp edges
 * kept); any other request is sampled and marched.
 */
export function meshBrushes(request: unknown, solids: ManifoldToplevel | null = null): MeshedBrushes {
  checkCsgRequest(request);
  const t0 = performance.now();
  const field = compileField(request.brushes);
  if (solids && field.bounded && hasExactSolid(request.brushes)) {
    const mesh = exactSolid(solids, request.brushes, request.bounds, request.resolution);
    return { ...mesh, timing: { evalMs: performance.now() - t0, marchMs: 0 } };
  }
  // Near the surface only, where the field allows it; else every grid point.
  const band = field.bounded ? sampleNearSurface(field, request.bounds, request.resolution) : null;
  const grid = band ?? sampleGrid(field, request.bounds, request.resolution);
  const t1 = performance.now();
  const mesh = marchingCubes(grid, band?.cells);
  const t2 = performance.now();
  return { ...mesh, timing: { evalMs: t1 - t0, marchMs: t2 - t1 } };
}
