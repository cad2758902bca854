// The bridge over the real WebAssembly module; only the loader is wrapped,
// to hand Node the .wasm bytes and to count or fail loads.
import { beforeEach, describe, expect, it, vi } from "vitest";

const control = vi.hoisted(() => ({ loads: 0, failWith: null as Error | null }));

vi.mock("./teddyModule", async (importOriginal) => {
  const real = await importOriginal<typeof import("./teddyModule")>();
  const { readFileSync } = await import("node:fs");
  return {
    ...real,
    loadTeddyModule: async (options: Parameters<typeof real.loadTeddyModule>[0] = {}) => {
      control.loads += 1;
      if (control.failWith) throw control.failWith;
      return real.loadTeddyModule({
        ...options,
        wasmBinary: readFileSync(new URL("./wasm/teddy_core.wasm", import.meta.url)),
      });
    },
  };
});

type Bridge = typeof import("./teddyBridge");
let bridge: Bridge;
let real: typeof import("./teddyModule");

beforeEach(async () => {
  vi.resetModules();
  vi.restoreAllMocks();
  vi.spyOn(console, "log").mockImplementation(() => {});
  control.loads = 0;
  control.failWith = null;
  bridge = await import("./teddyBridge");
  real = await vi.importActual<typeof import("./teddyModule")>("./teddyModule");
});

const square = [
  { x: -0.5, y: -0.5 },
  { x: 0.5, y: -0.5 },
  { x: 0.5, y: 0.5 },
  { x: -0.5, y: 0.5 },
];

function blob(n: number) {
  return Array.from({ length: n }, (_, i) => {
    const a = (2 * Math.PI * i) / n;
    const r = 0.3 * (1 + 0.3 * Math.sin(5 * a));
    return { x: r * Math.cos(a), y: r * Math.sin(a) };
  });
}

function positions(g: ReturnType<Bridge["buildTeddyGeometry"]>): number[] {
  return Array.from(g.getAttribute("position").array as Float32Array);
}

describe("teddy bridge", () => {
  it("exports exactly the six entry points", () => {
    expect(Object.keys(bridge).sort()).toEqual([
      "buildTeddyAuto",
      "buildTeddyGeometry",
      "holdTeddy",
      "initTeddy",
      "isTeddyReady",
      "quickBuildTeddy",
    ]);
  });

  it("builds only after loading, into an indexed geometry with normals, uv and bounds", async () => {
    expect(bridge.isTeddyReady()).toBe(false);
    expect(() => bridge.buildTeddyGeometry(square)).toThrow("Teddy WASM not loaded. Call initTeddy() first.");
    await bridge.initTeddy();
    expect(bridge.isTeddyReady()).toBe(true);
    expect(console.log).toHaveBeenCalledWith("[Teddy] WASM module loaded");

    const g = bridge.buildTeddyGeometry(square, { smoothingMethod: "none" });
    const pos = g.getAttribute("position");
    const uv = g.getAttribute("uv");
    expect(g.getAttribute("normal").count).toBe(pos.count);
    expect(uv.itemSize).toBe(2);
    expect(g.getIndex()?.array).toBeInstanceOf(Uint32Array);
    expect(g.boundingBox).not.toBeNull();
    expect(g.boundingSphere).not.toBeNull();
    // Vertex 0 is the corner (-0.5, -0.5), vertex 2 the corner (0.5, 0.5).
    expect([uv.getX(0), uv.getY(0)]).toEqual([0, 0]);
    expect([uv.getX(2), uv.getY(2)]).toEqual([1, 1]);
    const zs = positions(g).filter((_, i) => i % 3 === 2);
    expect(console.log).toHaveBeenCalledWith(
      "[Teddy WASM] Z range:",
      Math.min(...zs).toFixed(4),
      "to",
      Math.max(...zs).toFixed(4),
    );
    expect(console.log).toHaveBeenCalledWith("[Teddy WASM] Input points:", 4);
  });

  it("refuses fewer than 3 points and passes module failures on unchanged", async () => {
    await bridge.initTeddy();
    expect(() => bridge.buildTeddyGeometry(square.slice(0, 2))).toThrow("Need at least 3 points");
    let failure: unknown;
    try {
      bridge.buildTeddyGeometry([
        { x: 0, y: 0 },
        { x: 1, y: 0 },
        { x: 2, y: 0 },
      ]);
    } catch (e) {
      failure = e;
    }
    expect(failure).toBe("Triangulation produced no triangles");
  });

  it("maps the build options onto the builder", async () => {
    await bridge.initTeddy();
    const module = await real.loadTeddyModule({
      wasmBinary: (await import("node:fs")).readFileSync(new URL("./wasm/teddy_core.wasm", import.meta.url)),
    });
    const pts = blob(40);
    const flat = new Float32Array(pts.flatMap((p) => [p.x, p.y]));
    const direct = (method: number, iterations?: number) => {
      const b = new module.TeddyBuilder();
      b.smoothing_method(method);
      if (iterations !== undefined) b.smoothing_iterations(iterations);
      const m = b.build(flat);
      b.free();
      return m.vertices;
    };
    const via = (options: Parameters<Bridge["buildTeddyGeometry"]>[1]) =>
      positions(bridge.buildTeddyGeometry(pts, options));
    expect(via({ smoothingMethod: "none" })).toEqual(direct(0));
    expect(via({ smoothingMethod: "laplacian" })).toEqual(direct(1));
    expect(via({ smoothingMethod: "hc" })).toEqual(direct(2));
    expect(via({ smoothingMethod: "anything" })).toEqual(direct(2));
    expect(via({ smoothingMethod: "" })).toEqual(direct(2));
    expect(via({ smoothingMethod: "laplacian", smoothingIterations: 0 })).toEqual(direct(0));
    expect(positions(bridge.quickBuildTeddy(pts))).toEqual(direct(2, 5));
    expect(via({ smoothingAlpha: 0.9, smoothingBeta: 0.1 })).not.toEqual(direct(2));
  });

  it.each([
    ["as shipped", null, false],
    ["with diagnostics switched on", "on", true],
  ])("logs the summary lines %s, and a line per triangle only when switched on", async (_name, stored, perTriangle) => {
    vi.stubGlobal("localStorage", { getItem: (key: string) => (key === "saphel:diagnostics" ? stored : null) });
    try {
      await bridge.initTeddy();
      bridge.buildTeddyGeometry(square);
      const lines = vi.mocked(console.log).mock.calls.map((call) => call.map(String).join(" "));
      for (const summary of [
        "[Teddy] Triangulation: 4 input pts",
        "[Teddy] generate_spine: ",
        "[Teddy WASM] Z range:",
      ]) {
        expect(lines.some((line) => line.startsWith(summary))).toBe(true);
      }
      expect(lines.some((line) => line.startsWith("[Teddy] Tri 0: verts=["))).toBe(perTriangle);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("shares one load between concurrent callers", async () => {
    const results = await Promise.all([bridge.initTeddy(), bridge.initTeddy(), bridge.buildTeddyAuto(square)]);
    expect(control.loads).toBe(1);
    expect(results[2].getAttribute("position").count).toBeGreaterThan(4);
  });

  it("stays failed after a failed load, without loading again", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const boom = new Error("no wasm here");
    control.failWith = boom;
    await expect(bridge.initTeddy()).rejects.toBe(boom);
    control.failWith = null;
    await expect(bridge.initTeddy()).rejects.toBe(boom);
    await expect(bridge.buildTeddyAuto(square)).rejects.toBe(boom);
    expect(control.loads).toBe(1);
    expect(bridge.isTeddyReady()).toBe(false);
    expect(() => bridge.buildTeddyGeometry(square)).toThrow("Teddy WASM not loaded. Call initTeddy() first.");
    expect(warn).toHaveBeenCalledWith("[Teddy] WASM not available:", boom);
  });

  it("lets the module go once the last view holding it gives it back, and loads it again on the next need", async () => {
    const world = bridge.holdTeddy();
    const editor = bridge.holdTeddy();
    await bridge.initTeddy();
    world();
    world(); // a second give-back of the same hold counts nothing
    expect(bridge.isTeddyReady()).toBe(true);
    expect(positions(bridge.buildTeddyGeometry(square)).length).toBeGreaterThan(0);
    editor();
    expect(bridge.isTeddyReady()).toBe(false);
    expect(() => bridge.buildTeddyGeometry(square)).toThrow("Teddy WASM not loaded. Call initTeddy() first.");
    const again = await bridge.buildTeddyAuto(square);
    expect(positions(again)).toEqual(positions(bridge.buildTeddyGeometry(square)));
    expect(control.loads).toBe(2);
  });

  it("keeps no module whose load finished after it was let go", async () => {
    const view = bridge.holdTeddy();
    const loading = bridge.initTeddy();
    view();
    await loading;
    expect(bridge.isTeddyReady()).toBe(false);
    await bridge.initTeddy();
    expect(bridge.isTeddyReady()).toBe(true);
    expect(control.loads).toBe(2);
  });
});
