// The solids of distinct placed props, built by a pool of mesh workers that
// serve in this thread with the worker's own code.
import type { BufferGeometry } from "three";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CSGWorkerPool } from "../../props/csg/CSGWorker";
import { inProcessWorker, type InProcessWorker } from "../../props/csg/testing/inProcessWorker";
import { signedVolume } from "../../props/mesh/testing/meshChecks";
import { samplePrimitive } from "../../props/testing/samplePrimitive";
import { clearSolidCache, fabricaSolid } from "./solidCache";

vi.setConfig({ testTimeout: 60_000 });

function pool(size: number, idleMs = 60_000, stallMs?: number) {
  const workers: InProcessWorker[] = [];
  const requester = new CSGWorkerPool(size, {
    createWorker: () => (workers.push(inProcessWorker()), workers.at(-1)!),
    idleMs,
    stallMs,
  });
  return { requester, workers };
}

/** A distinct prop: a box whose width is its own. */
const prop = (i: number) => [samplePrimitive("cube", "union", { scale: [0.5 + i * 0.01, 1, 1] })];

const volume = (geometry: BufferGeometry) =>
  signedVolume({ vertices: geometry.getAttribute("position").array, indices: geometry.getIndex()!.array });

afterEach(() => clearSolidCache());

describe("solids of distinct props", () => {
  it("are spread over the pool's workers and each prop gets its own solid once", async () => {
    const { requester, workers } = pool(3);
    const count = 12;
    const solids = await Promise.all(Array.from({ length: count }, (_, i) => fabricaSolid(prop(i), requester)));
    expect(workers).toHaveLength(3);
    // Every worker served a share; every prop was asked for once.
    expect(workers.map((w) => w.requests.length).sort()).toEqual([4, 4, 4]);
    expect(workers.flatMap((w) => w.requests).length).toBe(count);
    solids.forEach((solid, i) => expect(volume(solid!)).toBeCloseTo(0.5 + i * 0.01, 1));
    // Wider props enclose more.
    for (let i = 1; i < count; i++) expect(volume(solids[i]!)).toBeGreaterThan(volume(solids[i - 1]!));
    requester.dispose();
  });

  it("of the same prop are asked for once and copied", async () => {
    const { requester, workers } = pool(2);
    const copies = prop(1);
    const [a, b] = await Promise.all([fabricaSolid(copies, requester), fabricaSolid(copies, requester)]);
    expect(workers.flatMap((w) => w.requests)).toHaveLength(1);
    expect(a).not.toBe(b);
    expect(b!.getAttribute("position").array).not.toBe(a!.getAttribute("position").array);
    expect(volume(a!)).toBeCloseTo(volume(b!), 9);
    // The first copy's solid goes (its prop removed): a later copy is whole all the same.
    const shown = volume(a!);
    a!.dispose();
    const c = await fabricaSolid(copies, requester);
    expect(c).not.toBe(a);
    expect(volume(c!)).toBeCloseTo(shown, 9);
    expect(workers.flatMap((w) => w.requests)).toHaveLength(1);
    requester.dispose();
  });

  it("are asked again of a fresh worker when their worker fails or stalls, so every prop gets its solid", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const cases: [string, (worker: InProcessWorker) => void][] = [
      // The worker breaks before it answers.
      ["fails", (worker) => ((worker.terminated = true), worker.onerror?.(new Event("error")))],
      // The worker goes silent: its replies never come, and the pool's stall timer gives up on it.
      ["stalls", (worker) => (worker.terminated = true)],
    ];
    for (const [what, breakWorker] of cases) {
      clearSolidCache();
      const { requester, workers } = pool(2, 60_000, 3000);
      const asked = Array.from({ length: 6 }, (_, i) => fabricaSolid(prop(10 + i), requester));
      breakWorker(workers[0]);
      const solids = await Promise.all(asked);
      solids.forEach((solid, i) => expect(volume(solid!), what).toBeCloseTo(0.6 + i * 0.01, 1));
      // The broken worker's requests went to a fresh worker; every prop was served once in the end.
      expect(workers.length, what).toBe(3);
      expect(workers.slice(1).flatMap((w) => w.requests).length, what).toBe(6);
      requester.dispose();
    }
  });

  it("fail for good when their request breaks every fresh worker it is given, and a bad request is not asked again", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const workers: InProcessWorker[] = [];
    const requester = new CSGWorkerPool(1, {
      retries: 2,
      createWorker: () => {
        const worker = inProcessWorker();
        // Every worker dies on its first request.
        worker.postMessage = () => queueMicrotask(() => worker.onerror?.(new Event("error")));
        workers.push(worker);
        return worker;
      },
    });
    await expect(fabricaSolid(prop(20), requester)).rejects.toThrow(/^CSG worker error$/);
    expect(workers).toHaveLength(3);
    const { requester: healthy, workers: served } = pool(1);
    const bad = [{ ...prop(21)[0], scale: [Number.NaN, 1, 1] as [number, number, number] }];
    await expect(fabricaSolid(bad, healthy)).rejects.toThrow(/CSG worker error: /);
    expect(served.flatMap((w) => w.requests)).toHaveLength(1);
    healthy.dispose();
  });

  it("stop the pool's workers once it stands idle, and start them again for the next prop", async () => {
    const { requester, workers } = pool(2, 0);
    await Promise.all([fabricaSolid(prop(4), requester), fabricaSolid(prop(5), requester)]);
    await vi.waitFor(() => expect(workers.map((w) => w.terminated)).toEqual([true, true]));
    expect(volume((await fabricaSolid(prop(6), requester))!)).toBeCloseTo(0.56, 1);
    expect(workers).toHaveLength(3);
    requester.dispose();
  });
});
