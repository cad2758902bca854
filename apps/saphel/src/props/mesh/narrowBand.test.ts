import { describe, expect, it, vi } from "vitest";
import { compileField } from "./brushField";
import type { CsgBounds, CsgBrush } from "./csgMessages";
import { marchingCubes } from "./marchingCubes";
import { sampleNearSurface } from "./narrowBand";
import { sampleGrid } from "./sampleGrid";
import { sampleBrush } from "./testing/sampleBrush";

vi.setConfig({ testTimeout: 60_000 });

const brush = (type: string, size: number[], extra: Partial<CsgBrush> = {}) =>
  sampleBrush(type, size, { materialId: 1, ...extra });

const box = (lo: [number, number, number], hi: [number, number, number]): CsgBounds => ({
  min: { x: lo[0], y: lo[1], z: lo[2] },
  max: { x: hi[0], y: hi[1], z: hi[2] },
});
const unit = box([-0.6, -0.6, -0.6], [0.6, 0.6, 0.6]);

// Each shape is meshed from every grid point and from the points near the
// surface only; the two meshes must be the same, vertex for vertex.
const shapes: [string, CsgBrush[], CsgBounds, number][] = [
  ["a unit box", [brush("box", [1, 1, 1])], unit, 32],
  ["a plate thinner than a cell", [brush("box", [1, 0.02, 1], { rotation: [0.3, 0.2, 0.1] })], unit, 32],
  ["a thin turned rod", [brush("cylinder", [0.015, 1.1], { rotation: [0.7, 0, 0.4] })], unit, 48],
  ["a sphere smaller than a cell", [brush("sphere", [0.01], { position: [0.013, 0.02, -0.01] })], unit, 16],
  [
    "two spheres blended smoothly",
    [
      brush("sphere", [0.3], { position: [-0.2, 0, 0] }),
      brush("sphere", [0.3], { position: [0.25, 0.05, 0], operation: "smoothunion", materialId: 2 }),
    ],
    unit,
    40,
  ],
  [
    "a smooth cut through a capsule",
    [
      brush("capsule", [0.25, 0.6], { rotation: [0, 0, 0.5] }),
      brush("sphere", [0.2], { position: [0.1, 0.3, 0.1], operation: "smoothsubtract", smoothness: 0.2 }),
    ],
    unit,
    32,
  ],
  [
    "a torus intersected with a box",
    [brush("torus", [0.35, 0.12], { rotation: [0.4, 0.1, 0] }), brush("box", [0.7, 1, 1], { operation: "intersect" })],
    unit,
    32,
  ],
  [
    "a ramp, a pyramid and an arch",
    [
      brush("ramp", [0.6, 0.4, 0.5, Math.PI / 4], { position: [-0.25, 0, 0] }),
      brush("pyramid", [0.4, 0.5, 0.4], { position: [0.25, -0.3, 0.1], rotation: [0, 0.6, 0] }),
      brush("arch", [0.5, 0.4, 0.3, 0.15], { position: [0, 0.3, -0.2], materialId: 3 }),
    ],
    unit,
    32,
  ],
  [
    "a box larger than the sampled box",
    [brush("box", [2, 2, 2]), brush("sphere", [0.3], { operation: "subtract" })],
    unit,
    24,
  ],
  [
    "a brush at the edge of uneven bounds, at an uneven resolution",
    [brush("roundbox", [0.8, 0.3, 0.5, 0.05], { position: [0.5, 0, 0] })],
    box([-0.2, -0.3, -0.4], [0.9, 0.25, 0.45]),
    13,
  ],
  [
    "ten turned, overlapping brushes",
    Array.from({ length: 10 }, (_, i) =>
      brush(["box", "sphere", "cylinder", "capsule", "torus"][i % 5], [0.3 + 0.02 * i, 0.25, 0.3], {
        position: [Math.sin(i) * 0.3, Math.cos(i) * 0.2, Math.sin(2 * i) * 0.25],
        rotation: [i * 0.3, i * 0.5, i * 0.2],
        operation: i % 4 === 3 ? "subtract" : i === 5 ? "smoothunion" : "union",
        materialId: i,
      }),
    ),
    unit,
    64,
  ],
  ["no brush at all", [], unit, 16],
];

describe("sampling near the surface", () => {
  it.each(shapes)("meshes %s as the full grid does", (_name, brushes, bounds, resolution) => {
    const field = compileField(brushes);
    const full = marchingCubes(sampleGrid(field, bounds, resolution));
    const band = sampleNearSurface(field, bounds, resolution);
    const near = marchingCubes(band, band.cells);
    expect(near.indices.length).toBe(full.indices.length);
    expect(near.vertices).toEqual(full.vertices);
    expect(near.indices).toEqual(full.indices);
    expect(near.vertexMaterials).toEqual(full.vertexMaterials);
    expect(near.normals).toEqual(full.normals);
  });

  it("evaluates the field far fewer times than there are grid points", () => {
    const field = compileField(shapes[10][1]);
    const band = sampleNearSurface(field, unit, 128);
    expect(band.evaluations).toBeLessThan(129 ** 3 / 4);
  });

  it("keeps every grid point for stairs, whose distance jumps between steps", () => {
    expect(compileField([brush("stairs", [1, 1, 1, 3])]).bounded).toBe(false);
    expect(compileField([brush("stairs", [1, 1, 1, 3], { operation: "none" }), brush("box", [1, 1, 1])]).bounded).toBe(
      true,
    );
  });
});
