// Benchmark page for bench/props-mesh.sh: the page's own mesh-worker client
// and mesh booleans, timed in Chromium. Built and served by the benchmark
// under the host's content security policy; never part of the app.
import { CSGWorker, startMeshWorker } from "../../apps/saphel/src/props/csg/CSGWorker";
import { generateCSGGeometry } from "../../apps/saphel/src/props/csg/generateCSG";
import { applyMeshBoolean, loadMeshBooleans } from "../../apps/saphel/src/props/csg/meshBooleans";
import { brushBounds, primitiveToBrush } from "../../apps/saphel/src/props/csg/primitiveBrush";
import type { FabricaPrimitive } from "../../apps/saphel/src/props/fabricaRecord";
import { createPrimitiveGeometry } from "../../apps/saphel/src/props/shapes/primitiveGeometry";
import { samplePrimitive } from "../../apps/saphel/src/props/testing/samplePrimitive";
import { meshedBrush } from "../../apps/saphel/src/props/csg/testing/meshedBrush";
import { boundaryEdgeCount } from "../../apps/saphel/src/props/mesh/testing/meshChecks";
import { initTeddy } from "../../apps/saphel/src/sketch/teddyBridge";
import type { BufferGeometry } from "three";
import { applyBvhBoolean } from "./bvhBooleans";

const TYPES = ["cube", "sphere", "cylinder", "capsule", "torus", "wedge", "pyramid", "cone"];

/** Ten primitives of mixed kinds and operations, turned and overlapping. */
function tenPrimitives(): FabricaPrimitive[] {
  return Array.from({ length: 10 }, (_, i) =>
    samplePrimitive(TYPES[i % TYPES.length], i % 4 === 3 ? "subtract" : i === 5 ? "smoothunion" : "union", {
      position: [Math.sin(i) * 0.6, 0.5 + Math.cos(i) * 0.4, Math.sin(2 * i) * 0.5],
      rotation: [i * 0.3, i * 0.5, i * 0.2],
      scale: [0.7 + 0.05 * i, 0.8, 0.6],
    }),
  );
}

/**
 * Watches the main thread's tasks (the browser's long-task entries, every
 * task of 50 ms or more); gives the longest, or 0 when none was that long.
 */
function watchMainThread(): () => number {
  let longest = 0;
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
  });
  observer.observe({ type: "longtask" });
  return () => {
    for (const entry of observer.takeRecords()) longest = Math.max(longest, entry.duration);
    observer.disconnect();
    return longest;
  };
}

/** Triangles of a geometry, indexed or not. */
const triangles = (geometry: BufferGeometry | null | undefined) =>
  geometry ? (geometry.getIndex()?.count ?? geometry.getAttribute("position").count) / 3 : 0;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function meshing(resolution: 32 | 64 | 128, rounds: number) {
  const worker = new CSGWorker();
  const primitives = tenPrimitives();
  const brushes = primitives.map(primitiveToBrush);
  const bounds = brushBounds(brushes);
  await worker.request(brushes, bounds, 16); // start-up and warm-up
  const times: number[] = [];
  const longest: number[] = [];
  let triangleCount = 0;
  for (let r = 0; r < rounds; r++) {
    const stop = watchMainThread();
    const start = performance.now();
    const geometry = await worker.request(brushes, bounds, resolution);
    times.push(performance.now() - start);
    triangleCount = triangles(geometry);
    // One more turn of the loop, so a task right after the reply is seen too.
    await new Promise((resolve) => setTimeout(resolve, 20));
    longest.push(stop());
    geometry.dispose();
  }
  worker.dispose();
  // Where the worker's time goes: its own timing of the same requests, warmed up the same way.
  const raw = startMeshWorker();
  const ask = (id: number, cells: number) =>
    new Promise<{ evalMs: number; marchMs: number }>((resolve) => {
      raw.onmessage = (event) => resolve((event.data as { timing: { evalMs: number; marchMs: number } }).timing);
      raw.postMessage({ id, request: { brushes, bounds, resolution: cells } });
    });
  await ask(0, 16);
  const timings = [];
  for (let r = 0; r < rounds; r++) timings.push(await ask(r + 1, resolution));
  raw.terminate();
  const timing = {
    evalMs: median(timings.map((t) => t.evalMs)),
    marchMs: median(timings.map((t) => t.marchMs)),
  };
  return {
    medianMs: median(times),
    maxMs: Math.max(...times),
    longestTaskMs: Math.max(...longest),
    triangles: triangleCount,
    samplingMs: timing.evalMs,
    marchingMs: timing.marchMs,
  };
}

const WAVY_OUTLINE =
  "M" +
  Array.from({ length: 60 }, (_, i) => {
    const a = (2 * Math.PI * i) / 60;
    const r = 0.45 * (1 + 0.2 * Math.sin(4 * a));
    return `${(r * Math.cos(a)).toFixed(4)} ${(r * Math.sin(a)).toFixed(4)}`;
  }).join(" L") +
  " Z";

async function inflatedBoolean(rounds: number) {
  await Promise.all([initTeddy(), loadMeshBooleans()]);
  const path = WAVY_OUTLINE;
  const worker = new CSGWorker();
  const box = (await generateCSGGeometry([samplePrimitive("cube")], { worker }))!;
  worker.dispose();
  const times: number[] = [];
  let triangleCount = 0;
  const warmUp = 3; // the engine optimises the boolean code over its first runs
  for (let r = 0; r < rounds + warmUp; r++) {
    const shape = createPrimitiveGeometry("teddy", path).translate(0.3, 0.2, 0.4);
    const solid = box.clone();
    const start = performance.now();
    const result = applyMeshBoolean(solid, shape, r % 2 === 0 ? "subtract" : "union");
    if (r >= warmUp) times.push(performance.now() - start);
    triangleCount = triangles(result);
    result?.dispose();
  }
  return { medianMs: median(times), maxMs: Math.max(...times), triangles: triangleCount };
}

type Apply = (solid: BufferGeometry | null, shape: BufferGeometry, operation: string) => BufferGeometry | null;

const edgesOf = (geometry: BufferGeometry | null) =>
  geometry
    ? boundaryEdgeCount({
        vertices: geometry.getAttribute("position").array,
        indices:
          geometry.getIndex()?.array ?? Array.from({ length: geometry.getAttribute("position").count }, (_, i) => i),
      })
    : 0;

/**
 * The same boolean cases through the page's mesh booleans and through the
 * earlier three-bvh-csg path, alternating run by run: median times, and the
 * boundary edges of each result (0 for a closed surface).
 */
async function booleans(rounds: number) {
  await Promise.all([initTeddy(), loadMeshBooleans()]);
  const outline = (x: number, y: number, z: number) =>
    createPrimitiveGeometry("teddy", WAVY_OUTLINE).translate(x, y, z);
  const box32 = meshedBrush("box", [1, 1, 1], 32);
  const sphere32 = meshedBrush("sphere", [0.45], 32, [0.3, 0.3, 0]);
  const sphere128 = meshedBrush("sphere", [0.5], 128);
  const box128 = meshedBrush("box", [0.6, 0.6, 0.6], 128, [0.35, 0.2, 0.1]);
  const cases: [string, (apply: Apply) => BufferGeometry | null][] = [
    ["box ∪ inflated outline", (apply) => apply(box32, outline(0.3, 0.2, 0.4), "union")],
    ["box − inflated outline", (apply) => apply(box32, outline(0.3, 0.2, 0.4), "subtract")],
    ["inflated outline ∩ sphere", (apply) => apply(outline(0, 0, 0), sphere32, "intersect")],
    ["sphere − box at 128 cells", (apply) => apply(sphere128, box128, "subtract")],
    [
      "box ∪ outline, then − outline",
      (apply) => {
        const joined = apply(box32, outline(0.3, 0.2, 0.4), "union");
        const cut = apply(joined, outline(-0.3, 0.1, -0.2), "subtract");
        joined?.dispose();
        return cut;
      },
    ],
  ];
  const results = [];
  for (const [name, run] of cases) {
    const times: Record<"page" | "bvh", number[]> = { page: [], bvh: [] };
    const edges: Record<"page" | "bvh", number> = { page: 0, bvh: 0 };
    const tris: Record<"page" | "bvh", number> = { page: 0, bvh: 0 };
    const warmUp = 2;
    for (let r = 0; r < rounds + warmUp; r++) {
      for (const [which, apply] of [
        ["page", applyMeshBoolean],
        ["bvh", applyBvhBoolean],
      ] as const) {
        const start = performance.now();
        const result = run(apply);
        const ms = performance.now() - start;
        if (r >= warmUp) times[which].push(ms);
        edges[which] = Math.max(edges[which], edgesOf(result));
        tris[which] = triangles(result);
        result?.dispose();
      }
    }
    results.push({
      name,
      pageMs: median(times.page),
      bvhMs: median(times.bvh),
      pageEdges: edges.page,
      bvhEdges: edges.bvh,
      pageTriangles: tris.page,
      bvhTriangles: tris.bvh,
    });
  }
  return results;
}

(window as unknown as { __bench: unknown }).__bench = { meshing, inflatedBoolean, booleans };
