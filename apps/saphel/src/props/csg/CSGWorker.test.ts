import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CsgBounds, CsgBrush, CsgMeshReply, CsgWorkerReply, CsgWorkerRequest } from "../mesh/csgMessages";
import { CSGWorker, type MeshWorkerLike } from "./CSGWorker";
import { inProcessWorker } from "./testing/inProcessWorker";

// Meshing and mesh booleans take a while on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

/** A worker that holds requests until the test answers them. */
interface HeldWorker extends MeshWorkerLike {
  requests: CsgWorkerRequest[];
  terminated: boolean;
  reply(data: CsgWorkerReply): void;
  fail(): void;
}

function heldWorker(): HeldWorker {
  const worker: HeldWorker = {
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    requests: [],
    terminated: false,
    postMessage(message: CsgWorkerRequest) {
      worker.requests.push(message);
    },
    terminate() {
      worker.terminated = true;
    },
    reply(data: CsgWorkerReply) {
      worker.onmessage?.({ data } as MessageEvent<CsgWorkerReply>);
    },
    fail() {
      worker.onerror?.(new Event("error"));
    },
  };
  return worker;
}

const bounds: CsgBounds = { min: { x: -1, y: -1, z: -1 }, max: { x: 1, y: 1, z: 1 } };
const box: CsgBrush = {
  id: "b",
  type: "box",
  operation: "union",
  position: [0, 0, 0],
  rotation: [0, 0, 0],
  size: [1, 1, 1],
  smoothness: 0.3,
  materialId: 0,
  color: "#fff",
};

function meshReply(id: number, vertexCount = 3): CsgMeshReply {
  return {
    id,
    vertices: new Float32Array(vertexCount * 3).map((_, i) => i),
    normals: new Float32Array(vertexCount * 3),
    indices: Uint32Array.from([0, 1, 2]),
    vertexMaterials: new Uint8Array(vertexCount),
    bounds,
    timing: { evalMs: 1, marchMs: 1, totalMs: 2 },
  };
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("the mesh-worker client", () => {
  it("starts the worker on first use, numbers requests and matches replies in any order", async () => {
    const workers: HeldWorker[] = [];
    const client = new CSGWorker({ createWorker: () => (workers.push(heldWorker()), workers.at(-1)!) });
    expect(workers).toHaveLength(0);
    const first = client.request([box], bounds, 16);
    const second = client.request([box], bounds, 32);
    expect(workers).toHaveLength(1);
    expect(workers[0].requests).toEqual([
      { id: 1, request: { brushes: [box], bounds, resolution: 16 } },
      { id: 2, request: { brushes: [box], bounds, resolution: 32 } },
    ]);
    const reply2 = meshReply(2, 4);
    workers[0].reply(reply2);
    workers[0].reply(meshReply(99));
    workers[0].reply(meshReply(1));
    const [g1, g2] = await Promise.all([first, second]);
    expect(g1.getAttribute("position").count).toBe(3);
    // The transferred arrays become the geometry's own, without a copy.
    expect(g2.getAttribute("position").array).toBe(reply2.vertices);
    expect(g2.getAttribute("normal").array).toBe(reply2.normals);
    expect(g2.getIndex()!.array).toBe(reply2.indices);
    expect(g2.boundingBox).not.toBeNull();
    expect(g2.boundingSphere).not.toBeNull();
    expect(client.pending).toBe(0);
  });

  it("fails only the request whose reply is an error", async () => {
    const worker = heldWorker();
    const client = new CSGWorker({ createWorker: () => worker });
    const bad = client.request([box], bounds, 16);
    const good = client.request([box], bounds, 16);
    worker.reply({ id: 1, error: "CSG worker error: brush 0 size is not a list of finite numbers" });
    worker.reply(meshReply(2));
    await expect(bad).rejects.toThrow("CSG worker error: brush 0 size");
    await expect(good).resolves.toBeDefined();
    expect(worker.terminated).toBe(false);
  });

  it("fails every waiting request when the worker fails, and starts a new worker for the next", async () => {
    const workers: HeldWorker[] = [];
    const client = new CSGWorker({ createWorker: () => (workers.push(heldWorker()), workers.at(-1)!) });
    const a = client.request([box], bounds, 16);
    const b = client.request([box], bounds, 16);
    workers[0].fail();
    await expect(a).rejects.toThrow(/^CSG worker error$/);
    await expect(b).rejects.toThrow(/^CSG worker error$/);
    expect(console.error).toHaveBeenCalledWith("[CSGWorker] Error:", expect.any(Event));
    expect(workers[0].terminated).toBe(true);
    const c = client.request([box], bounds, 16);
    expect(workers).toHaveLength(2);
    // A late reply of the old worker is not taken for the new request.
    workers[0].reply(meshReply(3));
    expect(client.pending).toBe(1);
    workers[1].reply(meshReply(3));
    await expect(c).resolves.toBeDefined();
  });

  it("gives up on a worker that stays silent while requests wait, and keeps one that makes progress", async () => {
    vi.useFakeTimers();
    const workers: HeldWorker[] = [];
    const client = new CSGWorker({ stallMs: 1000, createWorker: () => (workers.push(heldWorker()), workers.at(-1)!) });
    const a = client.request([box], bounds, 16);
    const b = client.request([box], bounds, 16);
    vi.advanceTimersByTime(900);
    workers[0].reply(meshReply(1));
    await expect(a).resolves.toBeDefined();
    vi.advanceTimersByTime(900);
    expect(client.pending).toBe(1);
    vi.advanceTimersByTime(200);
    await expect(b).rejects.toThrow(/^CSG worker error$/);
    expect(workers[0].terminated).toBe(true);
    const c = client.request([box], bounds, 16);
    workers[1].reply(meshReply(3));
    await expect(c).resolves.toBeDefined();
    // Once nothing waits, only the idle timer runs.
    expect(vi.getTimerCount()).toBe(1);
  });

  it("stops its worker once it has stood idle, and starts a fresh one for the next request", async () => {
    vi.useFakeTimers();
    const workers: HeldWorker[] = [];
    const client = new CSGWorker({
      stallMs: 5000,
      idleMs: 1000,
      createWorker: () => (workers.push(heldWorker()), workers.at(-1)!),
    });
    const a = client.request([box], bounds, 16);
    // A request that takes longer than the idle time is no idleness.
    vi.advanceTimersByTime(2000);
    expect(workers[0].terminated).toBe(false);
    workers[0].reply(meshReply(1));
    await expect(a).resolves.toBeDefined();
    expect(client.running).toBe(true);
    // A request within the idle time keeps the same worker.
    vi.advanceTimersByTime(900);
    const b = client.request([box], bounds, 16);
    workers[0].reply(meshReply(2));
    await expect(b).resolves.toBeDefined();
    vi.advanceTimersByTime(900);
    expect(workers[0].terminated).toBe(false);
    vi.advanceTimersByTime(100);
    expect(workers[0].terminated).toBe(true);
    expect(client.running).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
    const c = client.request([box], bounds, 16);
    expect(workers).toHaveLength(2);
    workers[1].reply(meshReply(3));
    await expect(c).resolves.toBeDefined();
  });

  it("fails a request that cannot be sent, and one whose worker cannot start", async () => {
    const worker = heldWorker();
    worker.postMessage = () => {
      throw new DOMException("could not be cloned", "DataCloneError");
    };
    await expect(new CSGWorker({ createWorker: () => worker }).request([box], bounds, 16)).rejects.toThrow(
      "CSG worker error: could not be cloned",
    );
    const broken = new CSGWorker({
      createWorker: () => {
        throw new Error("blocked by policy");
      },
    });
    await expect(broken.request([box], bounds, 16)).rejects.toThrow(/^CSG worker error$/);
    expect(broken.pending).toBe(0);
  });

  it("serves real meshes with the worker's own code, and a bad request alone fails", async () => {
    const client = new CSGWorker({ createWorker: inProcessWorker });
    const bad = client.request([{ ...box, size: undefined as unknown as number[] }], bounds, 16);
    const good = client.request([box], bounds, 16);
    await expect(bad).rejects.toThrow("CSG worker error: brush 0 size is not a list of finite numbers");
    expect((await good).getIndex()!.count).toBeGreaterThan(0);
  });
});
