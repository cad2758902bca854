// Timings of the world terrain's own work (no rendering: the machines draw in
// software, so frame rates say little), each the median of repeated runs,
// printed against their goals. Run: bench/world-terrain.sh
import { GRID_SIZE } from "../apps/saphel/src/world/terrain/tileConstants";
import { heightSampler } from "../apps/saphel/src/world/terrain/tileGrid";
import { buildGridMesh, refreshGridLines } from "../apps/saphel/src/world/grid/gridMesh";
import { addSquare, sceneOnlyStore, type WorldStore } from "../apps/saphel/src/world/testing/worldFixture";

const gc = (globalThis as { gc?: () => void }).gc;

function median(samples: number[]): number {
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function time(runs: number, body: (i: number) => void): number {
  for (let i = 0; i < 3; i++) body(-1 - i);
  const samples: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    body(i);
    samples.push(performance.now() - start);
  }
  return median(samples);
}

const rows: { name: string; value: number; unit: string; goal: number }[] = [];
const report = (name: string, value: number, unit: string, goal: number) => rows.push({ name, value, unit, goal });

/** A map of n × n tiles around the origin, with some relief so the tools have slopes to work on. */
function map(n: number): WorldStore {
  const store = sceneOnlyStore();
  const from = -Math.floor(n / 2);
  addSquare(store, from, from + n - 1);
  const s = store.getState();
  s.setBrushSize(6);
  s.setTool("sculpe");
  for (let i = 0; i < 20; i++) s.modifyTerrain(((i * 37) % 60) - 30, ((i * 23) % 60) - 30, 1);
  return store;
}

for (const [n, goal] of [
  [5, 4],
  [10, 12],
] as const) {
  const store = map(n);
  const s = store.getState();
  // A brush at the meeting point of four tiles: the worst case for edge upkeep.
  report(
    `brush application, ${n}×${n} tiles (raise, size 6, at a tile corner)`,
    time(40, () => s.modifyTerrain(10, 10, 0.1)),
    "ms",
    goal,
  );

  const heightAt = heightSampler(store.getState().tiles);
  const grid = buildGridMesh({ size: GRID_SIZE, overlay: true }, heightAt);
  report(
    `grid drape refresh, ${n}×${n} tiles`,
    time(15, () => refreshGridLines(grid, { size: GRID_SIZE, overlay: true }, heightAt)),
    "ms",
    30,
  );

  // 25 wet tiles: every tile of the 5×5 block around the origin under water.
  for (const tile of store.getState().tiles.values()) {
    if (Math.abs(tile.x) <= 2 && Math.abs(tile.z) <= 2) tile.waterLevels.fill(3);
  }
  report(
    `water surface rebuild, 25 wet tiles of ${n}×${n}`,
    time(15, () => s.rebuildGlobalWaterMesh()),
    "ms",
    30,
  );
  // One drain step lowers the whole connected body (every point of the 25 tiles);
  // the surface rebuild the store runs after it is the row above.
  s.setLiquidMode("remove");
  s.setBrushStrength(0.01);
  const rebuild = s.rebuildGlobalWaterMesh;
  store.setState({ rebuildGlobalWaterMesh: () => {} });
  report(
    `liquid step over 25 wet tiles of ${n}×${n}`,
    time(15, () => s.applyLiquid(0, 0)),
    "ms",
    15,
  );
  store.setState({ rebuildGlobalWaterMesh: rebuild });
}

{
  // Heap after 50 strokes on 10×10 tiles, each stroke pressing, moving and releasing the pointer.
  gc?.();
  const baseHeap = process.memoryUsage().heapUsed;
  const store = map(10);
  const s = store.getState();
  const { camera } = s;
  const at = (x: number, z: number) => {
    const p = camera!.position.clone().set(x, 0, z).project(camera!);
    return { button: 0, buttons: 1, clientX: ((p.x + 1) / 2) * 800, clientY: ((1 - p.y) / 2) * 600 };
  };
  for (let i = 0; i < 50; i++) {
    const x = ((i * 7) % 30) - 15;
    s.handlePointerDown(at(x, -10));
    for (let k = 0; k < 10; k++) s.handlePointerMove(at(x + k, -10 + 2 * k));
    s.handlePointerUp(at(x + 10, 10));
  }
  gc?.();
  const heap = process.memoryUsage().heapUsed / 2 ** 20;
  report(
    `heap after 50 strokes on 10×10 tiles (${store.getState().historyStack.length} undo entries)`,
    heap,
    "MB",
    150,
  );
  report("  of which the map and its history", (process.memoryUsage().heapUsed - baseHeap) / 2 ** 20, "MB", 150);
}

const width = Math.max(...rows.map((r) => r.name.length));
console.log("world terrain (computation only; median of repeated runs)");
let missed = 0;
for (const r of rows) {
  const ok = r.value <= r.goal;
  if (!ok) missed += 1;
  console.log(
    `${r.name.padEnd(width)}  ${r.value.toFixed(1).padStart(7)} ${r.unit.padEnd(2)}  goal ≤ ${r.goal} ${r.unit}  ${ok ? "ok" : "OVER"}`,
  );
}
process.exitCode = missed === 0 ? 0 : 1;
