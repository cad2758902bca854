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

  it("reports a mesh too big for memory as a message and keeps working", () => {
    const pts = circle(32, 0.4);
    const failure = thrown(() => buildWith((b) => b.edge_tess(20_000_000), pts));
    expect(failure).toBe("Out of memory while building the mesh");
    expect(thrown(() => buildWith((b) => b.edge_tess(2_000_000_000), pts))).toBe(
      "The inflated mesh would have more vertices than 32-bit indices can address",
    );
    expect(teddy.teddy_build(pts).indices.length).toBeGreaterThan(0);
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
