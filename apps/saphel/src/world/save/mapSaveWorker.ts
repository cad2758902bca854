// The page's client of the map-save worker: a captured map goes to the
// worker, which answers with the parts of its file's text. The worker starts
// on first use and stops after standing idle. A worker that fails, answers a
// request with an error, or goes silent for long while a request waits is
// stopped: every waiting request fails with the reason, and the next request
// starts a fresh worker that is sent everything again. Where there are no
// workers at all (the page's unit tests run outside a browser), the same
// formatter answers in this thread, after the request was cloned as a
// worker would receive it.
import type { MapCapture } from "../maps/mapContents";
import type { TileGrids } from "../terrain/tileGrid";
import { answerMapSave, createMapSaveFormatter } from "./mapSaveFormatter";
import type { FabricaPart, MapSaveReply, MapSaveRequest, MapText } from "./saveMessages";

/** What the client needs of a worker. */
export interface SaveWorkerLike {
  onmessage: ((event: MessageEvent<MapSaveReply>) => void) | null;
  onerror: ((event: ErrorEvent | Event) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
  postMessage(message: MapSaveRequest, transfer: Transferable[]): void;
  terminate(): void;
}

export interface MapSaveWorkerOptions {
  /** Starts a worker; the default is the page's own map-save worker. */
  createWorker?: () => SaveWorkerLike;
  /** How long a waiting request may go without any message before the worker counts as stuck. */
  stallMs?: number;
  /** How long the worker may stand idle before it is stopped (it keeps the last map's texts). */
  idleMs?: number;
}

/** Far longer than the largest map takes on a slow machine. */
export const DEFAULT_SAVE_STALL_MS = 60_000;
/** Long enough to keep the worker through a session of edits. */
export const DEFAULT_SAVE_IDLE_MS = 60_000;

/**
 * A worker in this thread, for places without workers: the same formatter
 * (parts of `partChars` characters), answering after the current task.
 */
export function inThreadSaveWorker(partChars?: number): SaveWorkerLike {
  const formatter = createMapSaveFormatter(partChars);
  let stopped = false;
  const worker: SaveWorkerLike = {
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    postMessage(message, transfer) {
      const received = structuredClone(message, { transfer });
      queueMicrotask(() => {
        if (stopped) return;
        answerMapSave(formatter, received, (reply, transfer) => {
          const data = structuredClone(reply, { transfer });
          if (!stopped) worker.onmessage?.({ data } as MessageEvent<MapSaveReply>);
        });
      });
    },
    terminate() {
      stopped = true;
    },
  };
  return worker;
}

/** The page's own map-save worker, a module worker served with the page's assets. */
export function startMapSaveWorker(): SaveWorkerLike {
  if (typeof Worker !== "function") return inThreadSaveWorker();
  try {
    return new Worker(new URL("./map-save-worker.ts", import.meta.url), {
      type: "module",
      name: "map-save-worker",
    }) as unknown as SaveWorkerLike;
  } catch (error) {
    // A page bundled without its assets' address (a test probe) still saves, on its own thread.
    console.warn("[DUDEZI] The map's save worker could not start; saving on the page's thread:", error);
    return inThreadSaveWorker();
  }
}

interface Waiting {
  parts: string[];
  resolve(text: MapText): void;
  reject(error: Error): void;
}

function detail(event: ErrorEvent | Event | unknown): string {
  if (event instanceof Error) return `: ${event.message}`;
  const message = (event as { message?: unknown } | null)?.message;
  return typeof message === "string" && message !== "" ? `: ${message}` : "";
}

export class MapSaveWorker {
  private worker: SaveWorkerLike | null = null;
  private lastId = 0;
  private readonly waiting = new Map<number, Waiting>();
  /** Each prop's data as the running worker was last sent it, by the prop's id. */
  private sentData = new Map<string, string>();
  private spareGrids: TileGrids | null = null;
  private stallTimer: ReturnType<typeof setTimeout> | null = null;
  private idleTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly createWorker: () => SaveWorkerLike;
  private readonly stallMs: number;
  private readonly idleMs: number;

  constructor(options: MapSaveWorkerOptions = {}) {
    this.createWorker = options.createWorker ?? startMapSaveWorker;
    this.stallMs = options.stallMs ?? DEFAULT_SAVE_STALL_MS;
    this.idleMs = options.idleMs ?? DEFAULT_SAVE_IDLE_MS;
  }

  /**
   * The file text of a captured map, in parts. The capture's grids move to
   * the worker: its tiles are empty afterwards.
   */
  format(capture: MapCapture): Promise<MapText> {
    return new Promise<MapText>((resolve, reject) => {
      let worker: SaveWorkerLike;
      try {
        worker = this.ensureWorker();
      } catch (error) {
        reject(new Error(`the map's save worker could not start${detail(error)}`));
        return;
      }
      const id = ++this.lastId;
      const request: MapSaveRequest = {
        id,
        metadata: capture.metadata,
        tiles: capture.tiles,
        grids: capture.grids,
        objects: capture.objects,
        fabricae: this.fabricaParts(capture.fabricae),
      };
      const { heights, colors, waterLevels, waterColors } = capture.grids;
      const transfer = [heights.buffer, colors.buffer, waterLevels.buffer, waterColors.buffer];
      this.waiting.set(id, { parts: [], resolve, reject });
      try {
        worker.postMessage(request, transfer);
      } catch (error) {
        // What the worker holds no longer matches what was noted as sent: start over.
        this.stop(new Error(`the map could not be handed to its save worker${detail(error)}`));
        return;
      }
      this.armTimers();
    });
  }

  /**
   * Grid arrays a finished save gave back, for taking the next map into
   * (copying into arrays already in use is many times faster than into new
   * ones); null unless they hold exactly `points` points. Taken once.
   */
  takeGrids(points: number): TileGrids | null {
    const spare = this.spareGrids;
    this.spareGrids = null;
    if (!spare) return null;
    const { heights, colors, waterLevels, waterColors } = spare;
    return [heights, colors, waterLevels, waterColors].every((grid) => grid.length === points) ? spare : null;
  }

  /** Requests still waiting for their text. */
  get pending(): number {
    return this.waiting.size;
  }

  /** Stops the worker; waiting requests fail. */
  dispose(): void {
    this.stop(new Error("the map's save worker was stopped"));
  }

  /** The props as sent: a prop's data only when the worker does not hold it already. */
  private fabricaParts(fabricae: readonly unknown[]): FabricaPart[] {
    const sent = new Map<string, string>();
    const parts = fabricae.map((entry): FabricaPart => {
      if (typeof entry !== "object" || entry === null) return { record: entry };
      const fields = entry as Record<string, unknown>;
      const keys = Object.keys(fields);
      const { id, fabricaData } = fields;
      // Only a live prop's data, its record's last field, can be put back in its place.
      if (typeof id !== "string" || typeof fabricaData !== "string" || keys[keys.length - 1] !== "fabricaData")
        return { record: entry };
      const { fabricaData: _data, ...record } = fields;
      sent.set(id, fabricaData);
      return this.sentData.get(id) === fabricaData ? { record, sameData: true } : { record, data: fabricaData };
    });
    this.sentData = sent;
    return parts;
  }

  private ensureWorker(): SaveWorkerLike {
    if (this.worker) return this.worker;
    const worker = this.createWorker();
    worker.onmessage = (event) => {
      if (this.worker === worker) this.onReply(event.data);
    };
    worker.onerror = (event) => {
      console.error("[Mundus] The map's save worker failed:", event);
      if (this.worker === worker) this.stop(new Error(`the map's save worker stopped${detail(event)}`));
    };
    worker.onmessageerror = (event) => {
      console.error("[Mundus] The map's save worker sent what could not be read:", event);
      if (this.worker === worker) this.stop(new Error("the map's save worker sent what could not be read"));
    };
    this.worker = worker;
    this.sentData = new Map();
    return worker;
  }

  private onReply(reply: MapSaveReply): void {
    const entry = this.waiting.get(reply.id);
    if (!entry) return;
    if ("error" in reply) {
      this.stop(new Error(`the map's text could not be made: ${reply.error}`));
      return;
    }
    if ("part" in reply) {
      entry.parts.push(reply.part);
      this.armTimers();
      return;
    }
    if (reply.done !== entry.parts.length) {
      this.stop(new Error(`the map's save worker sent ${entry.parts.length} of ${reply.done} parts`));
      return;
    }
    this.waiting.delete(reply.id);
    if (reply.grids) this.spareGrids = reply.grids;
    this.armTimers();
    entry.resolve({ parts: entry.parts, bytes: reply.bytes });
  }

  /** While requests wait: the stall timer, restarted by every message. Once none wait: the idle timer. */
  private armTimers(): void {
    if (this.stallTimer !== null) clearTimeout(this.stallTimer);
    if (this.idleTimer !== null) clearTimeout(this.idleTimer);
    this.stallTimer = null;
    this.idleTimer = null;
    if (this.waiting.size > 0) {
      this.stallTimer = setTimeout(
        () => this.stop(new Error(`the map's save worker gave no answer for ${Math.round(this.stallMs / 1000)} s`)),
        this.stallMs,
      );
    } else if (this.worker) {
      this.idleTimer = setTimeout(() => this.stop(new Error("the map's save worker stood idle")), this.idleMs);
      // An idle worker is no reason for a script outside the browser to keep running.
      (this.idleTimer as { unref?: () => void }).unref?.();
    }
  }

  /** Stops the worker (it forgets what it kept) and fails every waiting request with the reason. */
  private stop(reason: Error): void {
    const worker = this.worker;
    this.worker = null;
    this.sentData = new Map();
    worker?.terminate();
    const waiting = [...this.waiting.values()];
    this.waiting.clear();
    this.armTimers();
    for (const entry of waiting) entry.reject(reason);
  }
}

let startPageWorker: () => SaveWorkerLike = startMapSaveWorker;
let pageClient: MapSaveWorker | null = null;

/** The page's one map-save client. */
export function getMapSaveWorker(): MapSaveWorker {
  pageClient ??= new MapSaveWorker({ createWorker: () => startPageWorker() });
  return pageClient;
}

/** Serves the page's map saves from workers started this way from now on (a page bundled without the app's assets). */
export function setMapSaveWorkerStart(start: () => SaveWorkerLike): void {
  startPageWorker = start;
  pageClient?.dispose();
  pageClient = null;
}
