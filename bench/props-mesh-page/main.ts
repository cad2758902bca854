// Benchmark page for bench/props-mesh.sh: the page's own mesh-worker client
// and mesh booleans, timed in Chromium. Built and served by the benchmark
// under the host's content security policy; never part of the app.
import { CSGWorker } from "../../apps/saphel/src/props/csg/CSGWorker";
import { generateCSGGeometry } from "../../apps/saphel/src/props/csg/generateCSG";
import { applyMeshBoolean } from "../../apps/saphel/src/props/csg/meshBooleans";
import { brushBounds, primitiveToBrush } from "../../apps/saphel/src/props/csg/primitiveBrush";
import type { FabricaPrimitive } from "../../apps/saphel/src/props/fabricaRecord";
import { createPrimitiveGeometry } from "../../apps/saphel/src/props/shapes/primitiveGeometry";
import { samplePrimitive } from "../../apps/saphel/src/props/testing/samplePrimitive";
import { initTeddy } from "../../apps/saphel/src/sketch/teddyBridge";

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

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function meshing(resolution: 32 | 64, rounds: number) {
  const worker = new CSGWorker();
  const primitives = tenPrimitives();
  const brushes = primitives.map(primitiveToBrush);
  const bounds = brushBounds(brushes);
  await worker.request(brushes, bounds, 16); // start-up and warm-up
  const times: number[] = [];
  const longest: number[] = [];
  for (let r = 0; r < rounds; r++) {
    const stop = watchMainThread();
    const start = performance.now();
    const geometry = await worker.request(brushes, bounds, resolution);
    times.push(performance.now() - start);
    // One more turn of the loop, so a task right after the reply is seen too.
    await new Promise((resolve) => setTimeout(resolve, 20));
    longest.push(stop());
    geometry.dispose();
  }
  const check = await generateCSGGeometry(primitives, { worker, resolution: resolution === 32 ? "medium" : "high" });
  worker.dispose();
  return {
    medianMs: median(times),
    maxMs: Math.max(...times),
    longestTaskMs: Math.max(...longest),
    triangles: (check?.getIndex()?.count ?? 0) / 3,
  };
}

async function inflatedBoolean(rounds: number) {
  await initTeddy();
  const path =
    "M" +
    Array.from({ length: 60 }, (_, i) => {
      const a = (2 * Math.PI * i) / 60;
      const r = 0.45 * (1 + 0.2 * Math.sin(4 * a));
      return `${(r * Math.cos(a)).toFixed(4)} ${(r * Math.sin(a)).toFixed(4)}`;
    }).join(" L") +
    " Z";
  const worker = new CSGWorker();
  const box = (await generateCSGGeometry([samplePrimitive("cube")], { worker }))!;
  worker.dispose();
  const times: number[] = [];
  let triangles = 0;
  const warmUp = 3; // the engine optimises the boolean code over its first runs
  for (let r = 0; r < rounds + warmUp; r++) {
    const shape = createPrimitiveGeometry("teddy", path).translate(0.3, 0.2, 0.4);
    const solid = box.clone();
    const start = performance.now();
    const result = applyMeshBoolean(solid, shape, r % 2 === 0 ? "subtract" : "union");
    if (r >= warmUp) times.push(performance.now() - start);
    triangles = (result?.getAttribute("position").count ?? 0) / 3;
    result?.dispose();
  }
  return { medianMs: median(times), maxMs: Math.max(...times), triangles };
}

(window as unknown as { __bench: unknown }).__bench = { meshing, inflatedBoolean };
