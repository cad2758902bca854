import { BufferAttribute, BufferGeometry } from "three";
import { computeMeshVolume } from "three-bvh-csg";
import { describe, expect, it, vi } from "vitest";
import type { CsgBrush } from "../mesh/csgMessages";
import { meshBrushes } from "../mesh/meshBrushes";
import { applyMeshBoolean } from "./meshBooleans";

// Meshing and mesh booleans take a while on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

/** A sphere meshed by the worker's own code, as the worker's reply becomes a geometry. */
function sphere(z: number, r: number): BufferGeometry {
  const brush: CsgBrush = {
    id: "s",
    type: "sphere",
    operation: "union",
    position: [0, 0, z],
    rotation: [0, 0, 0],
    size: [r],
    smoothness: 0,
    materialId: 0,
    color: "#fff",
  };
  const pad = r + 0.1;
  const mesh = meshBrushes({
    brushes: [brush],
    bounds: { min: { x: -pad, y: -pad, z: z - pad }, max: { x: pad, y: pad, z: z + pad } },
    resolution: 32,
  });
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new BufferAttribute(mesh.vertices, 3));
  geometry.setAttribute("normal", new BufferAttribute(mesh.normals, 3));
  geometry.setIndex(new BufferAttribute(mesh.indices, 1));
  return geometry;
}

describe("mesh booleans", () => {
  it("of two overlapping worker meshes keep their volumes consistent", () => {
    const a = sphere(0, 0.5);
    const b = sphere(0.6, 0.4);
    const va = computeMeshVolume(a);
    const vb = computeMeshVolume(b);
    const union = computeMeshVolume(applyMeshBoolean(a.clone(), b.clone(), "union")!);
    const cut = computeMeshVolume(applyMeshBoolean(a.clone(), b.clone(), "subtract")!);
    const common = computeMeshVolume(applyMeshBoolean(a.clone(), b.clone(), "intersect")!);
    // The two spheres overlap by a lens of about this volume.
    const d = 0.6;
    const lens = (Math.PI * (0.9 - d) ** 2 * (d * d + 2 * d * 0.9 - 3 * (0.5 - 0.4) ** 2)) / (12 * d);
    expect(common).toBeCloseTo(lens, 2);
    expect(union).toBeCloseTo(va + vb - common, 3);
    expect(cut).toBeCloseTo(va - common, 3);
    expect(Object.keys(applyMeshBoolean(a, b, "merge")!.attributes).sort()).toEqual(["normal", "position"]);
  });

  it("treat no solid as nothing: adding gives the shape, removing and intersecting nothing", () => {
    const shape = sphere(0, 0.3);
    const empty = new BufferGeometry();
    expect(computeMeshVolume(applyMeshBoolean(null, shape, "union")!)).toBeCloseTo(computeMeshVolume(shape), 6);
    expect(applyMeshBoolean(empty, shape, "subtract")).toBeNull();
    expect(applyMeshBoolean(null, shape, "intersect")).toBeNull();
    expect(applyMeshBoolean(shape, empty, "intersect")).toBeNull();
    expect(computeMeshVolume(applyMeshBoolean(shape, empty, "subtract")!)).toBeCloseTo(computeMeshVolume(shape), 6);
  });
});
