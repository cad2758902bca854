// The page's client of the mesh worker. The worker starts on first use and
// stops once it has stood idle for a while (each worker holds a script engine
// of its own); the next request starts it again. Each request takes the next
// request number and waits for the reply with that number. A worker that
// fails, or that answers nothing for a while although requests wait, is
// stopped: every waiting request fails with "CSG worker error", and the next
// request starts a fresh worker.
import { BufferAttribute, BufferGeometry } from "three";
import {
  CSG_WORKER_ERROR,
  type CsgBounds,
  type CsgBrush,
  type CsgWorkerReply,
  type CsgWorkerRequest,
} from "../mesh/csgMessages";

/** What the client needs of a worker. */
export interface MeshWorkerLike {
  onmessage: ((event: MessageEvent<CsgWorkerReply>) => void) | null;
  onerror: ((event: ErrorEvent | Event) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
  postMessage(message: CsgWorkerRequest): void;
  terminate(): void;
}

export interface CSGWorkerOptions {
  /** Starts a worker; the default is the page's own mesh worker. */
  createWorker?: () => MeshWorkerLike;
  /** How long waiting requests may go without any reply before the worker counts as stuck. */
  stallMs?: number;
  /** How long the worker may stand idle before it is stopped. */
  idleMs?: number;
}

/** Long enough for the largest request on a slow machine; a worker silent for longer is stuck. */
export const DEFAULT_STALL_MS = 60_000;

/** Long enough to keep a worker through a prop's editing or a map's load; short enough not to hold it while nothing is built. */
export const DEFAULT_IDLE_MS = 15_000;

/** The page's own mesh worker, a module worker served with the page's assets. */
export function startMeshWorker(): MeshWorkerLike {
  return new Worker(new URL("../mesh/csg-mesh-worker.ts", import.meta.url), {
    type: "module",
    name: "csg-mesh-worker",
  }) as MeshWorkerLike;
}

interface Waiting {
  resolve(geometry: BufferGeometry): void;
  reject(error: Error): void;
}

export class CSGWorker {
  private worker: MeshWorkerLike | null = null;
  private lastId = 0;
  private readonly waiting = new Map<number, Waiting>();
  /** While requests wait: the stall timer, restarted by every reply. Once none wait: the idle timer. */
  private timer: ReturnType<typeof setTimeout> | null = null;
  private readonly createWorker: () => MeshWorkerLike;
  private readonly stallMs: number;
  private readonly idleMs: number;

  constructor(options: CSGWorkerOptions = {}) {
    this.createWorker = options.createWorker ?? startMeshWorker;
    this.stallMs = options.stallMs ?? DEFAULT_STALL_MS;
    this.idleMs = options.idleMs ?? DEFAULT_IDLE_MS;
  }

  /** Meshes the brushes inside the bounds at `resolution` cells per axis. */
  request(brushes: CsgBrush[], bounds: CsgBounds, resolution: number): Promise<BufferGeometry> {
    const id = ++this.lastId;
    return new Promise<BufferGeometry>((resolve, reject) => {
      let worker: MeshWorkerLike;
      try {
        worker = this.ensureWorker();
      } catch (error) {
        console.error("[CSGWorker] Error:", error);
        reject(new Error(CSG_WORKER_ERROR));
        return;
      }
      this.waiting.set(id, { resolve, reject });
      this.armTimer();
      try {
        worker.postMessage({ id, request: { brushes, bounds, resolution } });
      } catch (error) {
        // The request could not be cloned: it alone fails.
        this.waiting.delete(id);
        this.armTimer();
        console.error("[CSGWorker] Error:", error);
        reject(new Error(`${CSG_WORKER_ERROR}: ${error instanceof Error ? error.message : String(error)}`));
      }
    });
  }

  /** Requests still waiting for their reply. */
  get pending(): number {
    return this.waiting.size;
  }

  /** Whether a worker is running (started, and not yet stopped for failing or idling). */
  get running(): boolean {
    return this.worker !== null;
  }

  /** Stops the worker; waiting requests fail. */
  dispose(): void {
    this.failAll();
  }

  private ensureWorker(): MeshWorkerLike {
    if (this.worker) return this.worker;
    const worker = this.createWorker();
    worker.onmessage = (event) => {
      if (this.worker === worker) this.onReply(event.data);
    };
    worker.onerror = (event) => {
      console.error("[CSGWorker] Error:", event);
      if (this.worker === worker) this.failAll();
    };
    worker.onmessageerror = (event) => {
      console.error("[CSGWorker] Error:", event);
      if (this.worker === worker) this.failAll();
    };
    this.worker = worker;
    return worker;
  }

  private onReply(reply: CsgWorkerReply): void {
    const entry = this.waiting.get(reply.id);
    if (!entry) return;
    this.waiting.delete(reply.id);
    this.armTimer();
    if ("error" in reply) {
      entry.reject(new Error(reply.error));
      return;
    }
    const geometry = new BufferGeometry();
    geometry.setAttribute("position", new BufferAttribute(reply.vertices, 3));
    geometry.setAttribute("normal", new BufferAttribute(reply.normals, 3));
    geometry.setIndex(new BufferAttribute(reply.indices, 1));
    geometry.computeBoundingBox();
    geometry.computeBoundingSphere();
    entry.resolve(geometry);
  }

  /** Restarts the stall timer while requests wait; once none do, the idle timer of a running worker. */
  private armTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    if (this.waiting.size > 0) {
      this.timer = setTimeout(() => {
        console.error(`[CSGWorker] Error: no reply for ${this.stallMs} ms; restarting the worker`);
        this.failAll();
      }, this.stallMs);
    } else if (this.worker) {
      this.timer = setTimeout(() => this.stop(), this.idleMs);
      // An idle worker is no reason for a script outside the browser to keep running.
      (this.timer as { unref?: () => void }).unref?.();
    }
  }

  /** Stops the worker; the next request starts a new one. */
  private stop(): void {
    const worker = this.worker;
    this.worker = null;
    worker?.terminate();
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  /** Stops the worker and fails every waiting request; the next request starts a new worker. */
  private failAll(): void {
    this.stop();
    const waiting = [...this.waiting.values()];
    this.waiting.clear();
    for (const entry of waiting) entry.reject(new Error(CSG_WORKER_ERROR));
  }
}

/** What asks for meshes: one worker, or a pool of them. */
export interface MeshRequester {
  request(brushes: CsgBrush[], bounds: CsgBounds, resolution: number): Promise<BufferGeometry>;
}

export interface CSGWorkerPoolOptions extends CSGWorkerOptions {
  /** How many more times a request is asked of a fresh worker after its worker failed or stalled. */
  retries?: number;
}

/** A request that broke this many fresh workers in a row fails for good (it is the request, not the worker). */
export const DEFAULT_POOL_RETRIES = 2;

/** The error of a worker that failed or stalled, as opposed to one answered for the request itself. */
function workerFailed(error: unknown): boolean {
  return error instanceof Error && error.message === CSG_WORKER_ERROR;
}

/**
 * Several mesh workers side by side, for many independent solids at once
 * (the props of a map as it loads): each request goes to the worker with the
 * fewest waiting. Replies come back as each worker finishes, not in request
 * order, so callers that need the last request's answer to come last use one
 * worker. A request whose worker failed or stalled is asked again of a fresh
 * worker (a few times at most), so a broken worker leaves no solid unbuilt.
 * Each worker starts on first use and stops once it has stood idle.
 */
export class CSGWorkerPool implements MeshRequester {
  private readonly workers: CSGWorker[];
  private readonly retries: number;
  /** Counts the pool's disposals: requests failed by one are not asked again. */
  private disposals = 0;

  constructor(size: number, options: CSGWorkerPoolOptions = {}) {
    this.workers = Array.from({ length: Math.max(1, size) }, () => new CSGWorker(options));
    this.retries = options.retries ?? DEFAULT_POOL_RETRIES;
  }

  async request(brushes: CsgBrush[], bounds: CsgBounds, resolution: number): Promise<BufferGeometry> {
    for (let attempt = 0; ; attempt++) {
      const disposals = this.disposals;
      try {
        return await this.ask(brushes, bounds, resolution);
      } catch (error) {
        if (attempt >= this.retries || !workerFailed(error) || disposals !== this.disposals) throw error;
        console.error(`[CSGWorkerPool] A worker failed; asking again (${attempt + 1} of ${this.retries})`);
      }
    }
  }

  /** To the worker with the fewest waiting; among those, one that is running rather than one to start. */
  private ask(brushes: CsgBrush[], bounds: CsgBounds, resolution: number): Promise<BufferGeometry> {
    let least = this.workers[0];
    for (const worker of this.workers)
      if (worker.pending < least.pending || (worker.pending === least.pending && worker.running && !least.running))
        least = worker;
    return least.request(brushes, bounds, resolution);
  }

  get size(): number {
    return this.workers.length;
  }

  /** Requests still waiting, over all workers. */
  get pending(): number {
    return this.workers.reduce((sum, worker) => sum + worker.pending, 0);
  }

  /** Stops every worker; waiting requests fail. The next request starts them again. */
  dispose(): void {
    this.disposals++;
    for (const worker of this.workers) worker.dispose();
  }
}

/** Workers of the page's pool: one per spare core, at most four, at least one. */
export function poolSize(cores = globalThis.navigator?.hardwareConcurrency ?? 2): number {
  return Math.max(1, Math.min(4, cores - 1));
}

let pageWorker: CSGWorker | null = null;
let pagePool: CSGWorkerPool | null = null;

/** The page's pool of mesh workers, for solids that do not depend on each other's order. */
export function getCSGWorkerPool(): CSGWorkerPool {
  pagePool ??= new CSGWorkerPool(poolSize());
  return pagePool;
}

/** The page's one mesh-worker client. */
export function getCSGWorker(): CSGWorker {
  pageWorker ??= new CSGWorker();
  return pageWorker;
}
