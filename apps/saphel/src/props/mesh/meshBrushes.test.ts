import { Euler, Matrix4, Vector3 } from "three";
import { describe, expect, it, vi } from "vitest";
import { boxDistance, brushDistance } from "./brushDistance";
import type { CsgBounds, CsgBrush } from "./csgMessages";
import { marchingCubes } from "./marchingCubes";
import { meshBrushes, type MeshedBrushes } from "./meshBrushes";
import { consistentlyOriented, isInside, openEdges, signedVolume } from "./testing/meshChecks";
import { sampleBrush } from "./testing/sampleBrush";

// Meshing at resolution 64 takes a while on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const cube = (half: number): CsgBounds => ({
  min: { x: -half, y: -half, z: -half },
  max: { x: half, y: half, z: half },
});

const brush = sampleBrush;

const mesh = (brushes: CsgBrush[], bounds = cube(0.6), resolution = 16) => meshBrushes({ brushes, bounds, resolution });

function vertex(m: MeshedBrushes, v: number): [number, number, number] {
  return [m.vertices[v * 3], m.vertices[v * 3 + 1], m.vertices[v * 3 + 2]];
}

function expectClosedAndOutward(m: MeshedBrushes) {
  expect(m.indices.length).toBeGreaterThan(0);
  expect(openEdges(m)).toEqual([]);
  expect(consistentlyOriented(m)).toBe(true);
  expect(signedVolume(m)).toBeGreaterThan(0);
}

describe("one unit box at resolution 16", () => {
  const m = mesh([brush("box", [1, 1, 1], { materialId: 7 })]);

  it("is closed, outward, near the surface, and all of its material", () => {
    expectClosedAndOutward(m);
    const cell = 1.2 / 16;
    const count = m.vertices.length / 3;
    let farthest = 0;
    let inward = 0;
    for (let v = 0; v < count; v++) {
      const [x, y, z] = vertex(m, v);
      farthest = Math.max(farthest, Math.abs(boxDistance(x, y, z, 0.5, 0.5, 0.5)));
      // The normal points away from the centre.
      if (x * m.normals[v * 3] + y * m.normals[v * 3 + 1] + z * m.normals[v * 3 + 2] <= 0) inward++;
    }
    expect(farthest).toBeLessThanOrEqual(cell);
    expect(inward).toBe(0);
    expect(new Set(m.vertexMaterials)).toEqual(new Set([7]));
    expect(signedVolume(m)).toBeCloseTo(1, 1);
  });

  it("welds the vertices that neighbouring cells share", () => {
    const keys = new Set<string>();
    for (let v = 0; v < m.vertices.length / 3; v++)
      keys.add(
        vertex(m, v)
          .map((c) => c.toFixed(6))
          .join(","),
      );
    expect(keys.size).toBe(m.vertices.length / 3);
  });
});

describe("a sphere", () => {
  it.each([16, 32, 64])("is closed at resolution %i, with unit normals pointing out", (resolution) => {
    const m = mesh([brush("sphere", [0.43], { position: [0.013, -0.021, 0.007] })], cube(0.6), resolution);
    expectClosedAndOutward(m);
    expect(signedVolume(m)).toBeCloseTo((4 / 3) * Math.PI * 0.43 ** 3, 1);
    let worst = 0;
    for (let v = 0; v < m.vertices.length / 3; v++)
      worst = Math.max(worst, Math.abs(Math.hypot(m.normals[v * 3], m.normals[v * 3 + 1], m.normals[v * 3 + 2]) - 1));
    expect(worst).toBeLessThan(1e-5);
  });
});

describe("operations", () => {
  const box = brush("box", [1, 1, 1]);
  const hole = brush("sphere", [0.35], { operation: "subtract", position: [0, 0, 0.5] });

  it("ranks a subtract listed first after the additions, so it still cuts", () => {
    const first = mesh([hole, box]);
    const last = mesh([box, hole]);
    expect(first.vertices).toEqual(last.vertices);
    expect(first.indices).toEqual(last.indices);
    expectClosedAndOutward(first);
    expect(isInside(first, [0, 0, 0.45])).toBe(false);
    expect(isInside(first, [0, 0, 0])).toBe(true);
    expect(signedVolume(first)).toBeLessThan(signedVolume(mesh([box])) - 0.05);
  });

  it("applies an intersection to the result of every addition and removal", () => {
    const keep = brush("box", [2, 0.5, 2], { operation: "intersect" });
    const m = mesh([keep, box, hole]);
    expectClosedAndOutward(m);
    const heights = Array.from({ length: m.vertices.length / 3 }, (_, v) => Math.abs(vertex(m, v)[1]));
    expect(Math.max(...heights)).toBeLessThanOrEqual(0.25 + 1e-6);
    expect(isInside(m, [0, 0, 0.45])).toBe(false);
  });

  it("gives nothing for removals or intersections alone, none, or no brushes", () => {
    for (const brushes of [
      [],
      [hole],
      [brush("box", [1, 1, 1], { operation: "none" })],
      [{ ...box, operation: "intersect" }],
    ]) {
      const m = mesh(brushes);
      expect([m.vertices.length, m.indices.length]).toEqual([0, 0]);
    }
  });

  it("ignores an unknown operation, and meshes an unknown kind as a unit box", () => {
    const extra = brush("sphere", [0.2], { operation: "merge", position: [0.5, 0.5, 0.5] });
    expect(mesh([box, extra]).vertices).toEqual(mesh([box]).vertices);
    expect(mesh([brush("blob", [9, 9, 9])]).vertices).toEqual(mesh([box]).vertices);
  });

  it("blends two touching spheres with smoothness 0.3, and matches union with smoothness 0", () => {
    const a = brush("sphere", [0.3], { position: [-0.3, 0, 0] });
    const b = { ...a, position: [0.3, 0, 0] as [number, number, number] };
    const bounds = cube(0.8);
    const union = mesh([a, b], bounds, 32);
    const sharp = mesh([a, { ...b, operation: "smoothunion", smoothness: 0 }], bounds, 32);
    expect(sharp.vertices).toEqual(union.vertices);
    const smooth = mesh([a, { ...b, operation: "smoothunion", smoothness: 0.3 }], bounds, 32);
    expectClosedAndOutward(smooth);
    // At the contact plane the sharp union pinches to a point; the fillet keeps a neck.
    const neck = (m: MeshedBrushes) => {
      let r = 0;
      for (let v = 0; v < m.vertices.length / 3; v++) {
        const [x, y, z] = vertex(m, v);
        if (Math.abs(x) < 0.03) r = Math.max(r, Math.hypot(y, z));
      }
      return r;
    };
    expect(neck(smooth)).toBeGreaterThan(neck(union) + 0.05);
  });

  it("gives each vertex the material of the nearer corner where two brushes meet", () => {
    const left = brush("box", [0.64, 0.6, 0.6], { position: [-0.3, 0, 0], materialId: 1 });
    const right = brush("box", [0.64, 0.6, 0.6], { position: [0.3, 0, 0], materialId: 2 });
    const m = mesh([left, right], cube(0.7), 28);
    expectClosedAndOutward(m);
    const cell = 1.4 / 28;
    const sides = new Set<string>();
    for (let v = 0; v < m.vertices.length / 3; v++) {
      const x = vertex(m, v)[0];
      if (Math.abs(x) > cell) sides.add(`${x < 0 ? "left" : "right"} ${m.vertexMaterials[v]}`);
    }
    expect([...sides].sort()).toEqual(["left 1", "right 2"]);
  });
});

describe("brush kinds", () => {
  /** Heights of the upward-facing flat parts of a mesh. */
  function treads(m: MeshedBrushes): number[] {
    const heights = new Set<number>();
    for (let v = 0; v < m.vertices.length / 3; v++)
      if (m.normals[v * 3 + 1] > 0.99) heights.add(Math.round(vertex(m, v)[1] * 100) / 100);
    return [...heights].sort();
  }
  it.each([
    [1.4, [0.5, 1]],
    [2.5, [0.33, 0.67, 1]],
    [0, [0.5, 1]],
  ])("stairs with a fourth size of %d give the steps %j", (steps, heights) => {
    const bounds = { min: { x: -0.6, y: -0.1, z: -0.6 }, max: { x: 0.6, y: 1.1, z: 0.6 } };
    const m = mesh([brush("stairs", [1, 1, 1, steps])], bounds, 48);
    expectClosedAndOutward(m);
    expect(treads(m)).toEqual(heights);
  });

  it.each([
    ["cylinder", [0.4, 0.8], Math.PI * 0.16 * 0.8],
    ["capsule", [0.2, 0.6], Math.PI * 0.04 * 0.6 + (4 / 3) * Math.PI * 0.008],
    ["torus", [0.35, 0.12], 2 * Math.PI ** 2 * 0.35 * 0.0144],
    ["ramp", [1, 1, 1, Math.PI / 4], 1 - 0.25 * 0.25 * 0.5],
    ["roundbox", [1, 1, 1, 0.1], 1 - (12 * 0.8 * (0.01 - (Math.PI * 0.01) / 4) + 8 * (0.001 - (Math.PI * 0.001) / 6))],
    ["pipe", [0.4, 0.2, 0.8], Math.PI * (0.16 - 0.04) * 0.8],
    ["teddy", [0.8], (4 / 3) * Math.PI * 0.064],
    ["arch", [1, 1, 1, 0.4], 1 - (Math.PI * 0.16) / 2],
    ["pyramid", [1, 1, 1], 1 / 3],
  ])("%s %j encloses about its volume", (type, size, volume) => {
    const bounds = { min: { x: -0.62, y: -0.61, z: -0.63 }, max: { x: 0.61, y: 1.02, z: 0.62 } };
    const position: [number, number, number] = type === "pyramid" ? [0, -0.5, 0] : [0, 0, 0];
    const m = mesh([brush(type, size, { position })], bounds, 64);
    expectClosedAndOutward(m);
    expect(signedVolume(m)).toBeCloseTo(volume, 1);
    expect(Math.abs(signedVolume(m) - volume) / volume).toBeLessThan(0.06);
  });

  it("places a brush at world = Rz·Ry·Rx·local + position", () => {
    const b = brush("box", [0.9, 0.3, 0.5], { position: [0.1, -0.2, 0.3], rotation: [0.4, -1.1, 2.3] });
    const world = new Matrix4()
      .makeRotationFromEuler(new Euler(0.4, -1.1, 2.3, "ZYX"))
      .setPosition(new Vector3(...b.position));
    const distance = brushDistance(b);
    for (const local of [
      [0.45, 0, 0],
      [0, 0.15, 0],
      [0, 0, -0.25],
      [0.2, 0.3, 0.1],
      [-0.6, 0.1, 0.4],
    ]) {
      const p = new Vector3(...local).applyMatrix4(world);
      expect(distance(p.x, p.y, p.z)).toBeCloseTo(boxDistance(local[0], local[1], local[2], 0.45, 0.15, 0.25), 6);
    }
  });
});

describe("surface extraction", () => {
  it("counts a corner at exactly 0 as outside and snaps a vertex within 1e-5 to its corner", () => {
    const n = 2;
    const grid = (values: number[]) => ({
      res: 1,
      n,
      min: [0, 0, 0] as [number, number, number],
      step: [1, 1, 1] as [number, number, number],
      distances: Float32Array.from(values),
      materials: new Uint8Array(8),
    });
    expect(marchingCubes(grid([0, 0, 0, 0, 0, 0, 0, 0])).indices.length).toBe(0);
    // Corner (0,0,0) inside; its three neighbours almost on the surface.
    const snapped = marchingCubes(grid([-1, 5e-6, 5e-6, 1, 5e-6, 1, 1, 1]));
    const points = [];
    for (let v = 0; v < snapped.vertices.length / 3; v++) points.push([...snapped.vertices.slice(v * 3, v * 3 + 3)]);
    expect(points.sort()).toEqual([
      [0, 0, 1],
      [0, 1, 0],
      [1, 0, 0],
    ]);
    // Halfway between −1 and 1 without snapping.
    const half = marchingCubes(grid([-1, 1, 1, 1, 1, 1, 1, 1]));
    const coords = [...half.vertices].sort();
    expect(coords).toEqual([0, 0, 0, 0, 0, 0, 0.5, 0.5, 0.5]);
  });
});

describe("bad requests", () => {
  const good = { brushes: [brush("box", [1, 1, 1])], bounds: cube(0.6), resolution: 16 };
  it.each([
    ["no request", undefined, "the request is not an object"],
    ["no bounds", { ...good, bounds: undefined }, "the bounds are missing"],
    ["bounds of text", { ...good, bounds: { min: { x: "0", y: 0, z: 0 }, max: { x: 1, y: 1, z: 1 } } }, "bounds.min"],
    ["upside-down bounds", { ...good, bounds: { min: cube(1).max, max: cube(1).min } }, "lies below"],
    ["a huge resolution", { ...good, resolution: 100000 }, "the resolution is not a whole number from 1 to 128"],
    ["a fractional resolution", { ...good, resolution: 16.5 }, "the resolution"],
    ["too many brushes", { ...good, brushes: Array(257).fill(good.brushes[0]) }, "more than 256 brushes"],
    ["a brush without size", { ...good, brushes: [{ ...good.brushes[0], size: undefined }] }, "brush 0 size"],
    ["an infinite position", { ...good, brushes: [{ ...good.brushes[0], position: [0, Infinity, 0] }] }, "position"],
    ["a material of 300", { ...good, brushes: [{ ...good.brushes[0], materialId: 300 }] }, "material"],
  ])("refuses %s", (_, request, message) => {
    expect(() => meshBrushes(request)).toThrow(message);
  });
});
