import type { ManifoldToplevel } from "manifold-3d";
import { beforeAll, describe, expect, it, vi } from "vitest";
import type { FabricaPrimitive } from "../fabricaRecord";
import { brushBounds, primitiveToBrush } from "../csg/primitiveBrush";
import type { CsgBrush, CsgRequest } from "./csgMessages";
import { circleSegments, hasExactSolid } from "./exactSolid";
import { meshBrushes, type MeshedBrushes } from "./meshBrushes";
import { consistentlyOriented, openEdges, signedVolume, weldedByPosition } from "./testing/meshChecks";
import { sampleBrush } from "./testing/sampleBrush";
import { loadSolidModule } from "./solidModule";

// Sampling at resolution 32 and measuring every vertex against the other mesh takes a while on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let solids: ManifoldToplevel;
beforeAll(async () => {
  solids = await loadSolidModule();
});

type Vec3 = [number, number, number];
const turn = (x: number, y: number, z: number): Vec3 => [x, y, z].map((d) => (d * Math.PI) / 180) as Vec3;

function primitive(
  type: string,
  operation: string,
  position: Vec3,
  scale: Vec3,
  rotation: Vec3 = [0, 0, 0],
): FabricaPrimitive {
  return {
    id: `${type}-${operation}`,
    type,
    operation,
    position,
    rotation,
    scale,
    color: "#996633",
  } as FabricaPrimitive;
}

function request(primitives: FabricaPrimitive[], resolution = 32): CsgRequest {
  const brushes = primitives.map(primitiveToBrush);
  return { brushes, bounds: brushBounds(brushes), resolution };
}

/** The distance from p to the triangle abc. */
function triangleDistance(p: Vec3, a: Vec3, b: Vec3, c: Vec3): number {
  const sub = (u: Vec3, v: Vec3): Vec3 => [u[0] - v[0], u[1] - v[1], u[2] - v[2]];
  const dot = (u: Vec3, v: Vec3) => u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  const at = (s: number, t: number): Vec3 => [
    a[0] + s * (b[0] - a[0]) + t * (c[0] - a[0]),
    a[1] + s * (b[1] - a[1]) + t * (c[1] - a[1]),
    a[2] + s * (b[2] - a[2]) + t * (c[2] - a[2]),
  ];
  const ab = sub(b, a);
  const ac = sub(c, a);
  const ap = sub(p, a);
  const d1 = dot(ab, ap);
  const d2 = dot(ac, ap);
  const near = (q: Vec3) => Math.hypot(...sub(p, q));
  if (d1 <= 0 && d2 <= 0) return near(a);
  const bp = sub(p, b);
  const d3 = dot(ab, bp);
  const d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return near(b);
  const vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return near(at(d1 / (d1 - d3), 0));
  const cp = sub(p, c);
  const d5 = dot(ab, cp);
  const d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return near(c);
  const vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return near(at(0, d2 / (d2 - d6)));
  const va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    const w = (d4 - d3) / (d4 - d3 + (d5 - d6));
    return near([b[0] + w * (c[0] - b[0]), b[1] + w * (c[1] - b[1]), b[2] + w * (c[2] - b[2])]);
  }
  const denominator = 1 / (va + vb + vc);
  return near(at(vb * denominator, vc * denominator));
}

const vertexOf = (m: MeshedBrushes, v: number): Vec3 => [
  m.vertices[v * 3],
  m.vertices[v * 3 + 1],
  m.vertices[v * 3 + 2],
];

/** The farthest that any vertex or triangle centre of `from` lies from the surface of `to`. */
function farthest(from: MeshedBrushes, to: MeshedBrushes): number {
  const points: Vec3[] = [];
  for (let v = 0; v < from.vertices.length / 3; v++) points.push(vertexOf(from, v));
  for (let t = 0; t < from.indices.length; t += 3) {
    const [a, b, c] = [0, 1, 2].map((i) => vertexOf(from, from.indices[t + i]));
    points.push([(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3]);
  }
  const triangles: [Vec3, Vec3, Vec3][] = [];
  for (let t = 0; t < to.indices.length; t += 3)
    triangles.push([vertexOf(to, to.indices[t]), vertexOf(to, to.indices[t + 1]), vertexOf(to, to.indices[t + 2])]);
  let worst = 0;
  for (const p of points) {
    let nearest = Infinity;
    for (const [a, b, c] of triangles) nearest = Math.min(nearest, triangleDistance(p, a, b, c));
    worst = Math.max(worst, nearest);
  }
  return worst;
}

/** Props of the kinds users build, each only of primitives with an exact surface and plain operations. */
const PROPS: [string, FabricaPrimitive[]][] = [
  [
    "a cube with a sphere cut from it",
    [
      primitive("cube", "union", [0, 0.5, 0], [1.05, 1, 1.003]),
      primitive("sphere", "subtract", [0.4, 0.8, 0], [0.8, 0.8, 0.8]),
    ],
  ],
  ["a sphere", [primitive("sphere", "union", [0, 0.5, 0], [1, 1, 1])]],
  ["a turned cylinder", [primitive("cylinder", "union", [0, 0.5, 0], [0.6, 1.2, 0.6], turn(30, 0, 20))]],
  ["a cone (shown as a cylinder)", [primitive("cone", "union", [0, 0, 0], [1, 1, 1])]],
  ["a capsule on its side", [primitive("capsule", "union", [0, 0, 0], [1, 1, 1], turn(0, 0, 90))]],
  ["a turned torus", [primitive("torus", "union", [0, 0, 0], [1, 1, 1], turn(40, 10, 0))]],
  ["a wedge", [primitive("wedge", "union", [0, 0, 0], [1, 0.8, 1.2])]],
  ["a pyramid", [primitive("pyramid", "union", [0, 0, 0], [1, 1.4, 0.8], turn(0, 30, 0))]],
  [
    "two turned boxes joined",
    [
      primitive("cube", "union", [0, 0, 0], [1, 0.4, 0.4], turn(0, 0, 30)),
      primitive("cube", "union", [0.2, 0.2, 0], [0.4, 1, 0.4], turn(20, 0, 0)),
    ],
  ],
  [
    "a box cut through by a cylinder, then intersected with a sphere",
    [
      primitive("sphere", "intersect", [0, 0, 0], [1.3, 1.3, 1.3]),
      primitive("cylinder", "subtract", [0, 0, 0], [0.4, 2, 0.4]),
      primitive("cube", "union", [0, 0, 0], [1, 1, 1]),
    ],
  ],
];

describe("props of primitives with exact surfaces", () => {
  it.each(PROPS)("%s: closed, outward, and within a grid cell of the sampled solid", (_, primitives) => {
    const asked = request(primitives);
    expect(hasExactSolid(asked.brushes)).toBe(true);
    const sampled = meshBrushes(asked);
    const exact = meshBrushes(asked, solids);
    const { min, max } = asked.bounds;
    const cell = Math.max(max.x - min.x, max.y - min.y, max.z - min.z) / asked.resolution;

    const surface = weldedByPosition(exact);
    expect(exact.indices.length).toBeGreaterThan(0);
    expect(openEdges(surface)).toEqual([]);
    expect(consistentlyOriented(surface)).toBe(true);
    // Far fewer triangles than the sampled solid: that is what makes it cheap to build, send and draw.
    expect(exact.indices.length).toBeLessThan(sampled.indices.length / 3);

    const volume = signedVolume(exact);
    expect(volume).toBeGreaterThan(0);
    // The grid rounds sharp edges off: a little less volume, never more than a cell deep along the surface.
    expect(Math.abs(volume - signedVolume(sampled)) / volume).toBeLessThan(0.03);
    expect(farthest(exact, sampled)).toBeLessThan(cell);
    expect(farthest(sampled, exact)).toBeLessThan(cell);

    // Unit normals, each on the outer side of every triangle that uses it.
    for (let v = 0; v < exact.normals.length; v += 3)
      expect(Math.hypot(exact.normals[v], exact.normals[v + 1], exact.normals[v + 2])).toBeCloseTo(1, 5);
    for (let t = 0; t < exact.indices.length; t += 3) {
      const [a, b, c] = [0, 1, 2].map((i) => vertexOf(exact, exact.indices[t + i]));
      const u = [b[0] - a[0], b[1] - a[1], b[2] - a[2]];
      const w = [c[0] - a[0], c[1] - a[1], c[2] - a[2]];
      const face = [u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]];
      const length = Math.hypot(face[0], face[1], face[2]);
      if (length < 1e-9) continue;
      for (let i = 0; i < 3; i++) {
        const n = exact.indices[t + i] * 3;
        const along = face[0] * exact.normals[n] + face[1] * exact.normals[n + 1] + face[2] * exact.normals[n + 2];
        expect(along / length).toBeGreaterThan(0.3);
      }
    }
  });

  it("keeps the faces of a box flat and its edges sharp: each corner has a normal per face", () => {
    const box = meshBrushes(request([primitive("cube", "union", [0, 0, 0], [1, 1, 1])]), solids);
    expect(box.indices.length / 3).toBe(12);
    const normals = new Set<string>();
    for (let v = 0; v < box.normals.length; v += 3)
      normals.add([box.normals[v], box.normals[v + 1], box.normals[v + 2]].map((c) => Math.round(c)).join(","));
    expect([...normals].sort()).toEqual(["-1,0,0", "0,-1,0", "0,0,-1", "0,0,1", "0,1,0", "1,0,0"]);
  });

  it("cuts round kinds finer at a finer resolution", () => {
    const sphere = [primitive("sphere", "union", [0, 0, 0], [1, 1, 1])];
    const counts = [16, 32, 64].map((resolution) => meshBrushes(request(sphere, resolution), solids).indices.length);
    expect(counts[0]).toBeLessThan(counts[1]);
    expect(counts[1]).toBeLessThan(counts[2]);
    expect(circleSegments(0.5, 0.0375)).toBeGreaterThanOrEqual(8);
    expect(circleSegments(0.5, 1e-6)).toBe(256);
  });

  it("gives nothing for removals alone, or an intersection that leaves nothing", () => {
    const alone = meshBrushes(request([primitive("sphere", "subtract", [0, 0, 0], [1, 1, 1])]), solids);
    expect(alone.indices.length).toBe(0);
    const apart = meshBrushes(
      request([
        primitive("cube", "union", [0, 0, 0], [1, 1, 1]),
        primitive("sphere", "intersect", [3, 0, 0], [1, 1, 1]),
      ]),
      solids,
    );
    expect(apart.indices.length).toBe(0);
  });

  it("gives each vertex the material the field gives there", () => {
    const brushes: CsgBrush[] = [
      sampleBrush("box", [1, 1, 1], { materialId: 3 }),
      sampleBrush("sphere", [0.4], { position: [0.5, 0.5, 0.5], materialId: 9 }),
    ];
    const m = meshBrushes({ brushes, bounds: brushBounds(brushes), resolution: 16 }, solids);
    expect(new Set(m.vertexMaterials)).toEqual(new Set([3, 9]));
  });
});

describe("requests left to the sampled field", () => {
  const box = (operation: string) => primitive("cube", operation, [0, 0, 0], [1, 1, 1]);
  it.each<[string, FabricaPrimitive[] | CsgBrush[]]>([
    ["a smooth union", [box("union"), { ...box("smoothunion"), position: [0.5, 0, 0] }]],
    ["a smooth subtraction", [box("union"), { ...box("smoothsubtract"), position: [0.5, 0, 0] }]],
    ["stairs", [sampleBrush("stairs", [1, 1, 1, 4])]],
    ["an arch", [sampleBrush("arch", [1, 1, 1, 0.3])]],
    ["a pipe", [sampleBrush("pipe", [0.5, 0.4, 1])]],
    ["a rounded box", [sampleBrush("roundbox", [1, 1, 1, 0.1])]],
    ["a torus whose tube reaches its axis", [sampleBrush("torus", [0.2, 0.3])]],
  ])("%s: meshed as before", (_, parts) => {
    const brushes = parts.map((p) => ("size" in p ? p : primitiveToBrush(p)));
    expect(hasExactSolid(brushes)).toBe(false);
    const asked = { brushes, bounds: brushBounds(brushes), resolution: 16 };
    const withModule = meshBrushes(asked, solids);
    const without = meshBrushes(asked);
    expect(Array.from(withModule.indices)).toEqual(Array.from(without.indices));
    expect(Array.from(withModule.vertices)).toEqual(Array.from(without.vertices));
  });
});
