import { BufferGeometry } from "three";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { boundaryEdgeCount, signedVolume } from "../mesh/testing/meshChecks";
import { createPrimitiveGeometry } from "../shapes/primitiveGeometry";
import { applyMeshBoolean, loadMeshBooleans } from "./meshBooleans";
import { meshedBrush } from "./testing/meshedBrush";

vi.mock("../../sketch/teddyModule", (importOriginal) =>
  import("../../sketch/testing/nodeTeddyModule").then((m) => m.withWasmFromDisk(importOriginal)),
);

// Meshing and mesh booleans take a while on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

beforeAll(async () => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  await loadMeshBooleans();
  await (await import("../../sketch/teddyBridge")).initTeddy();
});

/** A brush meshed by the worker's own code at 32 cells. */
const meshed = (type: string, size: number[], position: [number, number, number] = [0, 0, 0]) =>
  meshedBrush(type, size, 32, position);

/** An inflated outline (a wavy disc), as a sketched shape of a prop is built. */
function inflated(x: number, y: number, z: number): BufferGeometry {
  const path =
    "M" +
    Array.from({ length: 40 }, (_, i) => {
      const a = (2 * Math.PI * i) / 40;
      const r = 0.45 * (1 + 0.2 * Math.sin(4 * a));
      return `${(r * Math.cos(a)).toFixed(4)} ${(r * Math.sin(a)).toFixed(4)}`;
    }).join(" L") +
    " Z";
  return createPrimitiveGeometry("teddy", path).translate(x, y, z);
}

const asMesh = (geometry: BufferGeometry) => ({
  vertices: geometry.getAttribute("position").array,
  indices: geometry.getIndex()?.array ?? Array.from({ length: geometry.getAttribute("position").count }, (_, i) => i),
});
const volume = (geometry: BufferGeometry) => signedVolume(asMesh(geometry));

// Pairs of closed shapes; each union, subtraction and intersection must be
// closed, and the three volumes must agree with each other and the inputs.
const pairs: [string, () => BufferGeometry, () => BufferGeometry][] = [
  ["two overlapping spheres", () => meshed("sphere", [0.5]), () => meshed("sphere", [0.4], [0.6, 0, 0])],
  ["a box and an inflated outline", () => meshed("box", [1, 1, 1]), () => inflated(0.3, 0.2, 0.4)],
  ["an inflated outline and a torus", () => inflated(0, 0, 0), () => meshed("torus", [0.35, 0.12], [0.1, 0, 0])],
  ["two inflated outlines", () => inflated(0, 0, 0), () => inflated(0.35, 0.1, 0.05)],
  [
    "a box and a sphere touching its face from outside",
    () => meshed("box", [1, 1, 1]),
    () => meshed("sphere", [0.3], [0.75, 0, 0]),
  ],
];

describe("mesh booleans", () => {
  it.each(pairs)("of %s are closed and keep their volumes", (_name, makeA, makeB) => {
    const a = makeA();
    const b = makeB();
    const union = applyMeshBoolean(a, b, "union")!;
    const cut = applyMeshBoolean(a, b, "subtract");
    const common = applyMeshBoolean(a, b, "intersect");
    for (const result of [union, cut, common]) {
      if (!result) continue;
      expect(boundaryEdgeCount(asMesh(result))).toBe(0);
      expect(Object.keys(result.attributes).sort()).toEqual(["normal", "position"]);
    }
    const va = volume(a);
    const vb = volume(b);
    const vu = volume(union);
    const vc = cut ? volume(cut) : 0;
    const vi = common ? volume(common) : 0;
    const tolerance = 1e-3 * (va + vb);
    expect(vu).toBeCloseTo(va + vb - vi, 0);
    expect(Math.abs(vu - (va + vb - vi))).toBeLessThan(tolerance);
    expect(Math.abs(vc - (va - vi))).toBeLessThan(tolerance);
    expect(vi).toBeLessThanOrEqual(Math.min(va, vb) + tolerance);
  });

  it("of two overlapping spheres cut a lens of the expected volume", () => {
    const common = applyMeshBoolean(meshed("sphere", [0.5]), meshed("sphere", [0.4], [0.6, 0, 0]), "intersect")!;
    const d = 0.6;
    const lens = (Math.PI * (0.9 - d) ** 2 * (d * d + 2 * d * 0.9 - 3 * (0.5 - 0.4) ** 2)) / (12 * d);
    expect(volume(common)).toBeCloseTo(lens, 2);
  });

  it("chain: a union and then a subtraction stay closed", () => {
    const joined = applyMeshBoolean(meshed("box", [1, 1, 1]), inflated(0.3, 0.2, 0.4), "union")!;
    const cut = applyMeshBoolean(joined, inflated(-0.3, 0.1, -0.2), "subtract")!;
    expect(boundaryEdgeCount(asMesh(cut))).toBe(0);
    expect(volume(cut)).toBeLessThan(volume(joined));
  });

  it("treat no solid as nothing: adding gives the shape, removing and intersecting nothing", () => {
    const shape = meshed("sphere", [0.3]);
    const empty = new BufferGeometry();
    expect(volume(applyMeshBoolean(null, shape, "union")!)).toBeCloseTo(volume(shape), 6);
    expect(applyMeshBoolean(empty, shape, "subtract")).toBeNull();
    expect(applyMeshBoolean(null, shape, "intersect")).toBeNull();
    expect(applyMeshBoolean(shape, empty, "intersect")).toBeNull();
    expect(volume(applyMeshBoolean(shape, empty, "subtract")!)).toBeCloseTo(volume(shape), 6);
    // Disjoint shapes have nothing in common.
    expect(applyMeshBoolean(shape, meshed("sphere", [0.2], [2, 0, 0]), "intersect")).toBeNull();
  });
});
