// The combined solid of brushes that all have an exact closed surface, built
// from those surfaces with mesh booleans rather than by sampling their field:
// a box stays six flat faces with sharp edges, and a round kind is cut into
// as many facets as the grid would show. The brushes act in the field's
// order (additions, then removals, then intersections), so the solid is the
// same as the sampled one but for the grid's rounding of sharp edges.
import type { Manifold, ManifoldToplevel } from "manifold-3d";
import { normaliseNormals } from "../csg/normals";
import type { MarchedMesh } from "./marchingCubes";
import { compileField } from "./brushField";
import type { CsgBounds, CsgBrush } from "./csgMessages";

/** Operations without an exact counterpart: the smooth blends. */
const BLENDS = new Set(["smoothunion", "smoothsubtract"]);
/** Kinds with an exact surface; a kind the field does not know is a unit box, which has one too. */
const EXACT_KINDS = new Set(["box", "sphere", "cylinder", "capsule", "torus", "ramp", "pyramid"]);
const FIELD_ONLY_KINDS = new Set(["teddy", "stairs", "arch", "pipe", "roundbox"]);

/** The plain operations in the order they act. */
const RANK: Record<string, number> = { union: 0, subtract: 1, intersect: 2 };

/** Edges whose faces meet at more than this many degrees stay sharp; rounder ones are shaded smooth. */
const SHARP_DEGREES = 50;

/** Whether every brush that takes part has an exact surface and a plain operation. */
export function hasExactSolid(brushes: readonly CsgBrush[]): boolean {
  return brushes.every((b) => {
    if (b.operation === "none" || !Object.hasOwn(RANK, b.operation)) return !BLENDS.has(b.operation);
    // A torus whose tube reaches its axis has no exact ring to revolve.
    if (b.type === "torus") return (b.size[1] ?? 0) < (b.size[0] ?? 0);
    return !FIELD_ONLY_KINDS.has(b.type);
  });
}

/**
 * Facets around a circle of radius r: as many as keep each facet within a
 * tenth of a grid cell of the true circle, a multiple of four, 8 to 256.
 */
export function circleSegments(r: number, cell: number): number {
  if (!(r > 0) || !(cell > 0)) return 8;
  const sag = Math.min(cell / 10, r);
  const segments = Math.PI / Math.acos(1 - sag / r);
  return Math.min(256, Math.max(8, Math.ceil(segments / 4) * 4));
}

/** One brush's solid in its own space (y up), or null when it has no volume. */
function localSolid(m: ManifoldToplevel, brush: CsgBrush, cell: number): Manifold | null {
  const s = (i: number) => brush.size[i] ?? 0;
  const { Manifold } = m;
  const turnUpright = (solid: Manifold) => {
    // The library's round solids run along z; the brushes' along y.
    const upright = solid.rotate([-90, 0, 0]);
    solid.delete();
    return upright;
  };
  const type = EXACT_KINDS.has(brush.type) ? brush.type : "other";
  switch (type) {
    case "box":
      return s(0) > 0 && s(1) > 0 && s(2) > 0 ? Manifold.cube([s(0), s(1), s(2)], true) : null;
    case "sphere":
      return s(0) > 0 ? Manifold.sphere(s(0), circleSegments(s(0), cell)) : null;
    case "cylinder":
      return s(0) > 0 && s(1) > 0
        ? turnUpright(Manifold.cylinder(s(1), s(0), s(0), circleSegments(s(0), cell), true))
        : null;
    case "capsule": {
      if (!(s(0) > 0)) return null;
      const segments = circleSegments(s(0), cell);
      const ends = [Manifold.sphere(s(0), segments).translate([0, -s(1) / 2, 0])];
      ends.push(Manifold.sphere(s(0), segments).translate([0, s(1) / 2, 0]));
      try {
        return Manifold.hull(ends);
      } finally {
        for (const end of ends) end.delete();
      }
    }
    case "torus": {
      if (!(s(0) > 0 && s(1) > 0 && s(1) < s(0))) return null;
      const ring = m.CrossSection.circle(s(1), circleSegments(s(1), cell));
      const placed = ring.translate([s(0), 0]);
      ring.delete();
      try {
        return turnUpright(placed.revolve(circleSegments(s(0) + s(1), cell)));
      } finally {
        placed.delete();
      }
    }
    case "ramp": {
      if (!(s(0) > 0 && s(1) > 0 && s(2) > 0)) return null;
      const box = Manifold.cube([s(0), s(1), s(2)], true);
      const [ca, sa] = [Math.cos(s(3)), Math.sin(s(3))];
      // Inside where y·cos a + z·sin a ≤ (height / 2)·cos a + (depth / 4)·sin a.
      const ramp = box.trimByPlane([0, -ca, -sa], -((s(1) / 2) * ca + (s(2) / 4) * sa));
      box.delete();
      return ramp;
    }
    case "pyramid":
      if (!(s(0) > 0 && s(1) > 0 && s(2) > 0)) return null;
      return Manifold.hull([
        [-s(0) / 2, 0, -s(2) / 2],
        [s(0) / 2, 0, -s(2) / 2],
        [s(0) / 2, 0, s(2) / 2],
        [-s(0) / 2, 0, s(2) / 2],
        [0, s(1), 0],
      ]);
    default:
      return Manifold.cube([1, 1, 1], true);
  }
}

const DEGREES = 180 / Math.PI;

/** One brush's solid where it is placed: world = Rz·Ry·Rx·local + position. */
function placedSolid(m: ManifoldToplevel, brush: CsgBrush, cell: number): Manifold | null {
  const local = localSolid(m, brush, cell);
  if (!local || local.isEmpty()) {
    local?.delete();
    return null;
  }
  const [rx, ry, rz] = brush.rotation;
  // The library turns about x first, then y, then z, as the brushes do.
  const turned = local.rotate([rx * DEGREES, ry * DEGREES, rz * DEGREES]);
  local.delete();
  const placed = turned.translate(brush.position);
  turned.delete();
  return placed;
}

/**
 * The combined solid of the brushes (all of which pass `hasExactSolid`) as a
 * closed mesh with sharp edges kept sharp, each vertex given the material the
 * field gives there. `bounds` and `resolution` give the grid cell that sets
 * how finely round kinds are cut.
 */
export function exactSolid(
  m: ManifoldToplevel,
  brushes: readonly CsgBrush[],
  bounds: CsgBounds,
  resolution: number,
): MarchedMesh {
  const cell =
    Math.max(bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y, bounds.max.z - bounds.min.z) / resolution;
  const acting = brushes
    .map((brush, index) => ({ brush, index }))
    .filter(({ brush }) => Object.hasOwn(RANK, brush.operation))
    .sort((p, q) => RANK[p.brush.operation] - RANK[q.brush.operation] || p.index - q.index)
    .map(({ brush }) => brush);
  const owned: Manifold[] = [];
  const keep = (solid: Manifold) => {
    owned.push(solid);
    return solid;
  };
  const place = (brush: CsgBrush) => {
    const solid = placedSolid(m, brush, cell);
    return solid && keep(solid);
  };
  try {
    const parts = acting.filter((b) => b.operation === "union").flatMap((b) => place(b) ?? []);
    let solid = parts.length === 0 ? null : parts.length === 1 ? parts[0] : keep(m.Manifold.union(parts));
    for (const brush of acting) {
      if (!solid) break;
      if (brush.operation === "union") continue;
      const shape = place(brush);
      if (brush.operation === "subtract") {
        if (shape) solid = keep(solid.subtract(shape));
      } else solid = shape ? keep(solid.intersect(shape)) : null;
    }
    if (!solid || solid.isEmpty()) return emptyMesh();
    return meshOf(keep(solid.calculateNormals(0, SHARP_DEGREES)), brushes);
  } finally {
    for (const solid of owned) solid.delete();
  }
}

function emptyMesh(): MarchedMesh {
  return {
    vertices: new Float32Array(0),
    normals: new Float32Array(0),
    indices: new Uint32Array(0),
    vertexMaterials: new Uint8Array(0),
  };
}

/** The solid's surface as flat arrays, the normals brought to unit length. */
function meshOf(solid: Manifold, brushes: readonly CsgBrush[]): MarchedMesh {
  const mesh = solid.getMesh();
  const stride = mesh.numProp;
  const count = mesh.vertProperties.length / stride;
  const vertices = new Float32Array(count * 3);
  const normals = new Float32Array(count * 3);
  for (let v = 0; v < count; v++)
    for (let c = 0; c < 3; c++) {
      vertices[v * 3 + c] = mesh.vertProperties[v * stride + c];
      normals[v * 3 + c] = mesh.vertProperties[v * stride + 3 + c];
    }
  const indices = Uint32Array.from(mesh.triVerts);
  normaliseNormals(normals, vertices, indices);
  const field = compileField(brushes);
  const out = new Float64Array(2);
  const vertexMaterials = new Uint8Array(count);
  for (let v = 0; v < count; v++) {
    field.sample(vertices[v * 3], vertices[v * 3 + 1], vertices[v * 3 + 2], out);
    vertexMaterials[v] = out[1];
  }
  return { vertices, normals, indices, vertexMaterials };
}
