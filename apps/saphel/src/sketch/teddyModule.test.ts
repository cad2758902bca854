// Runs the real WebAssembly build of the inflation core (teddy-wasm/wasm/build.sh).
import { readFileSync } from "node:fs";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { loadTeddyModule, SmoothingMethod, type TeddyMesh, type TeddyModule } from "./teddyModule";

let teddy: TeddyModule;

beforeAll(async () => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  const wasmBinary = readFileSync(new URL("./wasm/teddy_core.wasm", import.meta.url));
  teddy = await loadTeddyModule({ wasmBinary });
});

function circle(n: number, r: number): Float32Array {
  const pts = new Float32Array(2 * n);
  for (let i = 0; i < n; i++) {
    pts[2 * i] = r * Math.cos((2 * Math.PI * i) / n);
    pts[2 * i + 1] = r * Math.sin((2 * Math.PI * i) / n);
  }
  return pts;
}

function buildWith(settings: (b: InstanceType<TeddyModule["TeddyBuilder"]>) => void, pts: Float32Array): TeddyMesh {
  const b = new teddy.TeddyBuilder();
  try {
    settings(b);
    return b.build(pts);
  } finally {
    b.free();
  }
}

function thrown(fn: () => unknown): unknown {
  try {
    fn();
  } catch (e) {
    return e;
  }
  throw new Error("expected a throw");
}

describe("teddy module", () => {
  it("builds a closed mesh whose first vertices are the outline", () => {
    const pts = circle(32, 0.4);
    const mesh = buildWith((b) => b.smoothing_method(SmoothingMethod.None), pts);
    expect(Object.keys(mesh).sort()).toEqual(["indices", "normals", "vertices"]);
    const count = mesh.vertices.length / 3;
    expect(mesh.normals).toHaveLength(mesh.vertices.length);
    expect(mesh.indices.length % 3).toBe(0);
    expect(Math.max(...mesh.indices)).toBeLessThan(count);
    for (let i = 0; i < 32; i++) {
      expect(mesh.vertices.slice(3 * i, 3 * i + 3)).toEqual([pts[2 * i], pts[2 * i + 1], 0]);
    }
    // Every directed edge once and its reverse present: a closed surface.
    const edges = new Set<string>();
    for (let f = 0; f < mesh.indices.length; f += 3) {
      for (let k = 0; k < 3; k++) {
        const key = `${mesh.indices[f + k]}>${mesh.indices[f + ((k + 1) % 3)]}`;
        expect(edges.has(key)).toBe(false);
        edges.add(key);
      }
    }
    for (const key of edges) expect(edges.has(key.split(">").reverse().join(">"))).toBe(true);
    for (let v = 0; v < count; v++) {
      const [x, y, z] = mesh.normals.slice(3 * v, 3 * v + 3);
      expect(Math.hypot(x, y, z)).toBeCloseTo(1, 5);
    }
  });

  it("treats edge_tess 0 and -2 as 4 and 5 as 6", () => {
    const pts = circle(24, 0.4);
    const withTess = (e: number) => buildWith((b) => b.edge_tess(e), pts);
    const four = withTess(4);
    const six = withTess(6);
    const eight = withTess(8);
    expect(six.vertices.length).toBeGreaterThan(four.vertices.length);
    expect(eight.vertices.length).toBeGreaterThan(six.vertices.length);
    expect(withTess(0)).toEqual(four);
    expect(withTess(-2)).toEqual(four);
    expect(withTess(5)).toEqual(six);
  });

  it("gives teddy_build the result of a default builder, and 0 passes equal no smoothing", () => {
    const pts = circle(20, 0.3);
    expect(teddy.teddy_build(pts)).toEqual(buildWith(() => {}, pts));
    const none = buildWith((b) => b.smoothing_method(SmoothingMethod.None), pts);
    expect(buildWith((b) => b.smoothing_iterations(0), pts)).toEqual(none);
    const laplacian = buildWith((b) => b.smoothing_method(SmoothingMethod.Laplacian), pts);
    expect(laplacian.vertices).not.toEqual(none.vertices);
  });

  it.each([
    ["five floats", 5, "Need at least 3 points (6 floats)"],
    ["no floats", 0, "Need at least 3 points (6 floats)"],
    ["seven floats", 7, "Points array must have even length"],
  ])("throws the plain message for %s", (_name, length, message) => {
    const pts = new Float32Array(length).map((_, i) => (i * 0.37) % 1);
    expect(thrown(() => teddy.teddy_build(pts))).toBe(message);
  });

  it("refuses an unknown smoothing method and a freed builder", () => {
    const b = new teddy.TeddyBuilder();
    expect(() => b.smoothing_method(3)).toThrow("invalid enum value passed");
    expect(() => b.smoothing_method(-1)).toThrow("invalid enum value passed");
    b.smoothing_method(SmoothingMethod.Laplacian);
    b.free();
    expect(() => b.build(circle(8, 0.3))).toThrow(Error);
    expect(() => b.smoothing_iterations(1)).toThrow(Error);
  });

  it("refuses settings a build cannot use, keeping the old ones, and keeps working", () => {
    const pts = circle(32, 0.4);
    const cases: [string, (b: InstanceType<TeddyModule["TeddyBuilder"]>) => void, string][] = [
      ["alpha NaN", (b) => b.smoothing_alpha(NaN), "smoothing_alpha must be a finite number"],
      ["alpha infinite", (b) => b.smoothing_alpha(-Infinity), "smoothing_alpha must be a finite number"],
      ["beta infinite", (b) => b.smoothing_beta(Infinity), "smoothing_beta must be a finite number"],
      ["iterations NaN", (b) => b.smoothing_iterations(NaN), "smoothing_iterations must be a finite number"],
      ["edge_tess infinite", (b) => b.edge_tess(Infinity), "edge_tess must be a finite number"],
      ["edge_tess past the limit", (b) => b.edge_tess(33), "edge_tess must be at most 32"],
      // A huge value is not wrapped round into a small one.
      ["edge_tess far past the limit", (b) => b.edge_tess(4_294_967_302), "edge_tess must be at most 32"],
    ];
    const plain = teddy.teddy_build(pts);
    for (const [name, set, message] of cases) {
      const b = new teddy.TeddyBuilder();
      try {
        expect(() => set(b), name).toThrow(message);
        expect(b.build(pts), name).toEqual(plain);
      } finally {
        b.free();
      }
    }
    expect(buildWith((b) => b.edge_tess(32), pts).vertices.length).toBeGreaterThan(plain.vertices.length);
  });

  it("refuses outlines past the limits with their message before building", () => {
    const tooMany = circle(4001, 0.4);
    expect(thrown(() => teddy.teddy_build(tooMany))).toBe("Outline has 4001 points; at most 4000 can be inflated");
    const far = circle(8, 0.4);
    far[3] = 2_000_000;
    expect(thrown(() => teddy.teddy_build(far))).toBe("Outline coordinates must lie between -1000000 and 1000000");
    expect(teddy.teddy_build(circle(4000, 0.4)).indices.length).toBeGreaterThan(0);
  });

  it("maps smoothing methods by name and by number", () => {
    expect([SmoothingMethod.None, SmoothingMethod.Laplacian, SmoothingMethod.HC]).toEqual([0, 1, 2]);
    expect([SmoothingMethod[0], SmoothingMethod[1], SmoothingMethod[2]]).toEqual(["None", "Laplacian", "HC"]);
    expect(teddy.SmoothingMethod).toBe(SmoothingMethod);
  });

  it("builds a 2,000-point outline and repeats a build exactly", () => {
    const big = teddy.teddy_build(circle(2000, 0.4));
    expect(big.vertices.length / 3).toBeGreaterThan(2000);
    const small = circle(40, 0.2);
    const first = teddy.teddy_build(small);
    for (let i = 0; i < 50; i++) teddy.teddy_build(small);
    expect(teddy.teddy_build(small)).toEqual(first);
  });
});

function wobbly(n: number, r: number): Float32Array {
  const pts = new Float32Array(2 * n);
  for (let i = 0; i < n; i++) {
    const a = (2 * Math.PI * i) / n;
    const k = r * (1 + 0.45 * Math.sin(5 * a));
    pts[2 * i] = k * Math.cos(a);
    pts[2 * i + 1] = k * Math.sin(a);
  }
  return pts;
}

/**
 * The same checks as the native suite: closed, outward, unit normals; for an
 * unsmoothed mesh (given its outline) also mirrored and keeping the outline.
 */
function meshProblems(mesh: TeddyMesh, outline: Float32Array | null): string[] {
  const problems: string[] = [];
  const { vertices: v, indices: idx, normals: nrm } = mesh;
  const count = v.length / 3;
  if (idx.length === 0 || idx.length % 3 !== 0) problems.push("index count");
  if (idx.some((i) => i < 0 || i >= count)) problems.push("index out of range");
  if (![...v, ...nrm].every(Number.isFinite)) problems.push("not finite");
  const directed = new Set<string>();
  for (let f = 0; f < idx.length; f += 3) {
    for (let k = 0; k < 3; k++) {
      const key = `${idx[f + k]}>${idx[f + ((k + 1) % 3)]}`;
      if (directed.has(key)) problems.push(`edge ${key} twice`);
      directed.add(key);
    }
  }
  for (const key of directed) if (!directed.has(key.split(">").reverse().join(">"))) problems.push(`open at ${key}`);
  for (let i = 0; i < count; i++) {
    if (Math.abs(Math.hypot(nrm[3 * i], nrm[3 * i + 1], nrm[3 * i + 2]) - 1) > 1e-4) problems.push(`normal ${i}`);
  }
  const at = new Set<string>();
  for (let i = 0; i < count; i++) at.add(`${v[3 * i]},${v[3 * i + 1]},${v[3 * i + 2]}`);
  for (let i = 0; outline && i < count; i++) {
    if (v[3 * i + 2] !== 0 && !at.has(`${v[3 * i]},${v[3 * i + 1]},${-v[3 * i + 2]}`))
      problems.push(`no mirror of ${i}`);
  }
  let volume = 0;
  for (let f = 0; f < idx.length; f += 3) {
    const [a, b, c] = [idx[f], idx[f + 1], idx[f + 2]].map((i) => v.slice(3 * i, 3 * i + 3));
    volume +=
      a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
  }
  if (!(volume > 0)) problems.push("faces do not face outwards");
  if (outline) {
    for (let i = 0; i < outline.length / 2; i++) {
      if (v[3 * i] !== outline[2 * i] || v[3 * i + 1] !== outline[2 * i + 1] || v[3 * i + 2] !== 0)
        problems.push(`outline ${i}`);
    }
  }
  return problems;
}

describe("mesh invariants over the real module", () => {
  const outlines: Array<[string, Float32Array]> = [
    ["exactly 3 points", new Float32Array([-0.4, -0.3, 0.4, -0.3, 0, 0.4])],
    ["a circle", circle(32, 0.4)],
    ["a five-armed blob", wobbly(60, 0.3)],
    ["an L", new Float32Array([-0.4, -0.4, 0.4, -0.4, 0.4, -0.1, -0.1, -0.1, -0.1, 0.4, -0.4, 0.4])],
  ];
  it.each(outlines)("%s: unsmoothed and with default smoothing", (_name, pts) => {
    expect(
      meshProblems(
        buildWith((b) => b.smoothing_method(SmoothingMethod.None), pts),
        pts,
      ),
    ).toEqual([]);
    expect(meshProblems(teddy.teddy_build(pts), null)).toEqual([]);
  });

  it("ends a scribble of grid jumps in a message, not a blocked page", () => {
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const jumps = new Float32Array(4000).map(() => Math.floor(next() * 7) / 6 - 0.5);
    expect(thrown(() => teddy.teddy_build(jumps))).toBe("Outline crosses itself too often (more than 4000 crossings)");
    // Thousands of jumps on a 3 x 3 grid overlap everywhere but cross rarely.
    const coarse = new Float32Array(6000).map(() => Math.floor(next() * 3) / 2 - 0.5);
    let outcome: unknown;
    try {
      outcome = teddy.teddy_build(coarse).indices.length > 0;
    } catch (e) {
      outcome = typeof e === "string" && e.length > 0;
    }
    expect(outcome).toBe(true);
  });
});
