// The page's way to the sketch-inflation module: loads it once, lazily, and
// turns a closed outline into an indexed triangle geometry of the scene.
import { BufferGeometry, Float32BufferAttribute, Uint32BufferAttribute } from "three";
import { detailedDiagnosticsOn } from "./detailedDiagnostics";
import type { TeddyMesh, TeddyModule } from "./teddyModule";

export interface TeddyPoint {
  x: number;
  y: number;
}

export interface TeddyBuildOptions {
  /** "none", "laplacian", or anything else non-empty for HC; absent or empty keeps the module's default. */
  smoothingMethod?: string;
  smoothingIterations?: number;
  smoothingAlpha?: number;
  smoothingBeta?: number;
}

let teddyModule: TeddyModule | null = null;
let load: Promise<TeddyModule> | null = null;
/** The views that hold the module (see `holdTeddy`). */
let holders = 0;
/** Loads begun and modules let go, counted together: a load finishing under another count was let go. */
let loads = 0;

/** Completes once the module is loaded; a failed load stays failed. */
export function initTeddy(): Promise<void> {
  if (teddyModule) return Promise.resolve();
  if (!load) {
    const generation = ++loads;
    load = (async () => {
      try {
        const { loadTeddyModule } = await import("./teddyModule");
        const module = await loadTeddyModule({ detailedDiagnostics: detailedDiagnosticsOn() });
        module.init();
        // A module let go while it loaded is not kept: the next need loads it again.
        if (generation === loads) teddyModule = module;
        console.log("[Teddy] WASM module loaded");
        return module;
      } catch (error) {
        console.warn("[Teddy] WASM not available:", error);
        throw error;
      }
    })();
  }
  return load.then(() => undefined);
}

/**
 * Keeps the module while a view that builds with it is shown: the module's
 * memory (16 MB at least) is let go once the last view that held it has
 * given it back, and loaded again on the next need. Returns the give-back,
 * which counts once however often it is called.
 */
export function holdTeddy(): () => void {
  holders += 1;
  let held = true;
  return () => {
    if (!held) return;
    held = false;
    holders -= 1;
    if (holders > 0) return;
    teddyModule = null;
    load = null;
    loads += 1;
  };
}

export function isTeddyReady(): boolean {
  return teddyModule !== null;
}

function methodNumber(method: string): number {
  if (method === "none") return 0;
  if (method === "laplacian") return 1;
  return 2;
}

/** The inflated geometry of a closed outline; synchronous, needs a loaded module. */
export function buildTeddyGeometry(points: TeddyPoint[], options: TeddyBuildOptions = {}): BufferGeometry {
  if (!teddyModule) throw new Error("Teddy WASM not loaded. Call initTeddy() first.");
  if (points.length < 3) throw new Error("Need at least 3 points");
  const flat = new Float32Array(points.length * 2);
  points.forEach((p, i) => {
    flat[2 * i] = p.x;
    flat[2 * i + 1] = p.y;
  });

  const builder = new teddyModule.TeddyBuilder();
  let mesh: TeddyMesh;
  try {
    if (options.smoothingMethod) builder.smoothing_method(methodNumber(options.smoothingMethod));
    if (options.smoothingIterations !== undefined) builder.smoothing_iterations(options.smoothingIterations);
    if (options.smoothingAlpha !== undefined) builder.smoothing_alpha(options.smoothingAlpha);
    if (options.smoothingBeta !== undefined) builder.smoothing_beta(options.smoothingBeta);
    mesh = builder.build(flat);
  } finally {
    builder.free();
  }

  const { vertices, indices, normals } = mesh;
  console.log("[Teddy WASM] Input points:", points.length);
  console.log("[Teddy WASM] Output vertices:", vertices.length / 3);
  console.log("[Teddy WASM] Output triangles:", indices.length / 3);
  let minZ = Infinity;
  let maxZ = -Infinity;
  for (let i = 2; i < vertices.length; i += 3) {
    minZ = Math.min(minZ, vertices[i]);
    maxZ = Math.max(maxZ, vertices[i]);
  }
  console.log("[Teddy WASM] Z range:", minZ.toFixed(4), "to", maxZ.toFixed(4));

  if (!vertices || vertices.length === 0) throw new Error("[Teddy WASM] No vertices returned");
  if (!indices || indices.length === 0) throw new Error("[Teddy WASM] No indices returned");
  if (!normals || normals.length === 0) throw new Error("[Teddy WASM] No normals returned");

  const uv = new Float32Array((vertices.length / 3) * 2);
  for (let v = 0; v < vertices.length / 3; v++) {
    uv[2 * v] = vertices[3 * v] + 0.5;
    uv[2 * v + 1] = vertices[3 * v + 1] + 0.5;
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new Float32BufferAttribute(vertices, 3));
  geometry.setAttribute("normal", new Float32BufferAttribute(normals, 3));
  geometry.setAttribute("uv", new Float32BufferAttribute(uv, 2));
  geometry.setIndex(new Uint32BufferAttribute(indices, 1));
  geometry.computeBoundingBox();
  geometry.computeBoundingSphere();
  return geometry;
}

export function quickBuildTeddy(points: TeddyPoint[]): BufferGeometry {
  return buildTeddyGeometry(points, {
    smoothingMethod: "hc",
    smoothingIterations: 5,
    smoothingAlpha: 0.25,
    smoothingBeta: 0.5,
  });
}

/** Waits for the module, then builds. */
export async function buildTeddyAuto(points: TeddyPoint[], options: TeddyBuildOptions = {}): Promise<BufferGeometry> {
  await initTeddy();
  return buildTeddyGeometry(points, options);
}
