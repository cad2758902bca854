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

function pool(size: number, idleMs = 60_000) {
  const workers: InProcessWorker[] = [];
  const requester = new CSGWorkerPool(size, {
    createWorker: () => (workers.push(inProcessWorker()), workers.at(-1)!),
    idleMs,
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
    expect(volume(a!)).toBeCloseTo(volume(b!), 9);
    requester.dispose();
  });

  it("fail alone when their worker fails, and are asked for again next time", async () => {
    const { requester, workers } = pool(2);
    const first = fabricaSolid(prop(2), requester);
    const second = fabricaSolid(prop(3), requester);
    vi.spyOn(console, "error").mockImplementation(() => {});
    // The worker of the first request breaks before it answers.
    workers[0].terminated = true;
    workers[0].onerror?.(new Event("error"));
    await expect(first).rejects.toThrow("CSG worker error");
    expect(volume((await second)!)).toBeCloseTo(0.53, 1);
    expect(volume((await fabricaSolid(prop(2), requester))!)).toBeCloseTo(0.52, 1);
    requester.dispose();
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
