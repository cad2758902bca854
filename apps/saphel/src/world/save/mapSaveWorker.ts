// The page's client of the map-save worker: a captured map goes to the
// worker, which makes its file's text and keeps it; the page then takes the
// text one part at a time, asking for the next once it wrote the last. The
// worker starts on first use and stops after standing idle. A worker that
// fails, answers with an error, or goes silent for long while the page waits
// for it is stopped: every waiting request fails with the reason, so does a
// text not taken whole yet, and the next request starts a fresh worker that
// is sent everything again. Where there are no workers at all (the page's
// unit tests run outside a browser), the same formatter answers in this
// thread, after each message was cloned as a worker would receive it.
// Where the host takes calls with a body from workers, the worker writes the
// text into the file itself, part by part, and the page's thread holds none
// of it: the page only starts the write and hears how it ended.
import { hostCallRoute, type Fetch } from "../../host/callRoute";
import type { PartedText } from "../../workspace/workspaceFiles";
import type { MapCapture } from "../maps/mapContents";
import type { TileGrids } from "../terrain/tileGrid";
import { createMapSaveFormatter, createMapSaveServer } from "./mapSaveFormatter";
import type { FabricaPart, MapSaveMessage, MapSaveReply, MapSaveRequest } from "./saveMessages";

/** What the client needs of a worker. */
export interface SaveWorkerLike {
  onmessage: ((event: MessageEvent<MapSaveReply>) => void) | null;
  onerror: ((event: ErrorEvent | Event) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
  postMessage(message: MapSaveMessage, transfer?: Transferable[]): void;
  terminate(): void;
}

export interface MapSaveWorkerOptions {
  /** Starts a worker; the default is the page's own map-save worker. */
  createWorker?: () => SaveWorkerLike;
  /** How long the page may wait for any answer before the worker counts as stuck. */
  stallMs?: number;
  /** How long the worker may stand idle before it is stopped (it keeps the last map's texts). */
  idleMs?: number;
}

/** Far longer than the largest map takes on a slow machine. */
export const DEFAULT_SAVE_STALL_MS = 60_000;
/** Long enough to keep the worker through a session of edits. */
export const DEFAULT_SAVE_IDLE_MS = 60_000;

/**
 * A map's file text, kept by the save worker and taken from it one part at a
 * time: the page holds only the part it is writing.
 */
export interface MapTextParts extends PartedText {
  /** Lets the worker forget what was not taken (nothing once every part was). */
  close(): void;
}

/**
 * A worker in this thread, for places without workers: the same formatter
 * (parts of `partChars` characters, written through `send`), answering after
 * the current task.
 */
export function inThreadSaveWorker(partChars?: number, send?: Fetch): SaveWorkerLike {
  const serve = createMapSaveServer(createMapSaveFormatter(partChars), send);
  let stopped = false;
  const worker: SaveWorkerLike = {
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    postMessage(message, transfer) {
      const received = structuredClone(message, { transfer });
      queueMicrotask(() => {
        if (stopped) return;
        serve(received, (reply, transfer) => {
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

/** An answer the page waits for: a text made, or its next part. */
interface Waiting {
  resolve(reply: MapSaveReply): void;
  /** An error of the worker, or the host's reason (a plain text, as the host's channel gives it). */
  reject(error: unknown): void;
}

function detail(event: ErrorEvent | Event | unknown): string {
  if (event instanceof Error) return `: ${event.message}`;
  const message = (event as { message?: unknown } | null)?.message;
  return typeof message === "string" && message !== "" ? `: ${message}` : "";
}

export class MapSaveWorker {
  private worker: SaveWorkerLike | null = null;
  private lastId = 0;
  /** Answers waited for, by request id: at most one each. */
  private readonly waiting = new Map<number, Waiting>();
  /** Texts the running worker keeps for the page, not yet taken whole nor dropped. */
  private readonly open = new Set<number>();
  /** Why the worker that made a text stopped, for a text whose worker is gone. */
  private readonly stopped = new WeakMap<SaveWorkerLike, Error>();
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
   * The file text of a captured map, made and kept by the worker, to be taken
   * part by part. The capture's grids move to the worker: its tiles are empty
   * afterwards.
   */
  async format(capture: MapCapture): Promise<MapTextParts> {
    let worker: SaveWorkerLike;
    try {
      worker = this.ensureWorker();
    } catch (error) {
      throw new Error(`the map's save worker could not start${detail(error)}`, { cause: error });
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
    const reply = await this.ask(worker, request, transfer, "the map could not be handed to its save worker");
    if (!("ready" in reply)) throw this.stop(new Error(`the map's save worker sent a part before the text was made`));
    if (reply.grids) this.spareGrids = reply.grids;
    this.open.add(id);
    this.armTimers();
    return this.textParts(worker, id, reply.ready, reply.bytes);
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

  /** Answers still waited for. */
  get pending(): number {
    return this.waiting.size;
  }

  /** Stops the worker; waiting requests fail, and so do texts not taken whole. */
  dispose(): void {
    this.stop(new Error("the map's save worker was stopped"));
  }

  private textParts(worker: SaveWorkerLike, id: number, count: number, bytes: number): MapTextParts {
    let taken = 0;
    let closed = false;
    const close = () => {
      if (closed) return;
      closed = true;
      if (this.worker !== worker || !this.open.delete(id)) return;
      try {
        worker.postMessage({ id, drop: true });
      } catch (error) {
        // The worker goes on keeping a text nobody takes: start over.
        this.stop(new Error(`the map's save worker could not be told to drop a text${detail(error)}`));
      }
      this.armTimers();
    };
    return {
      bytes,
      count,
      next: async () => {
        if (taken === count) return null;
        if (closed) throw new Error("the map's text was let go before it was taken whole");
        if (this.worker !== worker) {
          closed = true;
          throw this.stopped.get(worker) ?? new Error("the map's save worker stopped");
        }
        const reply = await this.ask(worker, { id, next: true }, [], "the map's save worker could not be asked");
        if (!("part" in reply)) throw this.stop(new Error(`the map's save worker sent no part where one was asked`));
        taken += 1;
        if (taken === count) {
          closed = true;
          this.open.delete(id);
          this.armTimers();
        }
        return reply.part;
      },
      writeInto: async (path, within) => {
        const route = hostCallRoute();
        if (route === null || taken > 0 || closed) return false;
        if (this.worker !== worker) {
          closed = true;
          throw this.stopped.get(worker) ?? new Error("the map's save worker stopped");
        }
        // The worker forgets the text once asked to write it, written or not.
        closed = true;
        this.open.delete(id);
        const reply = await this.ask(
          worker,
          { id, write: { route, path, within } },
          [],
          "the map's save worker could not be asked to write",
        );
        if (!("written" in reply)) throw this.stop(new Error("the map's save worker answered a write with no count"));
        taken = count;
        return true;
      },
      close,
    };
  }

  /** Posts the message and waits for the worker's answer to it. */
  private ask(
    worker: SaveWorkerLike,
    message: MapSaveMessage,
    transfer: Transferable[],
    failed: string,
  ): Promise<MapSaveReply> {
    return new Promise<MapSaveReply>((resolve, reject) => {
      this.waiting.set(message.id, { resolve, reject });
      try {
        worker.postMessage(message, transfer);
      } catch (error) {
        // What the worker holds no longer matches what was noted as sent: start over.
        this.stop(new Error(`${failed}${detail(error)}`));
        return;
      }
      this.armTimers();
    });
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
    if ("wrote" in reply) {
      // A write goes on: the worker is not stuck.
      this.armTimers();
      return;
    }
    if ("failed" in reply) {
      this.waiting.delete(reply.id);
      this.armTimers();
      entry.reject(reply.failed);
      return;
    }
    this.waiting.delete(reply.id);
    this.armTimers();
    entry.resolve(reply);
  }

  /**
   * While answers are waited for: the stall timer, restarted by every answer.
   * Once none are and no text is left to take: the idle timer.
   */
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
    } else if (this.worker && this.open.size === 0) {
      this.idleTimer = setTimeout(() => this.stop(new Error("the map's save worker stood idle")), this.idleMs);
      // An idle worker is no reason for a script outside the browser to keep running.
      (this.idleTimer as { unref?: () => void }).unref?.();
    }
  }

  /**
   * Stops the worker (it forgets what it kept) and fails every waiting
   * request, and every text not taken whole, with the reason; gives it back.
   */
  private stop(reason: Error): Error {
    const worker = this.worker;
    this.worker = null;
    this.sentData = new Map();
    this.open.clear();
    if (worker) {
      this.stopped.set(worker, reason);
      worker.terminate();
    }
    const waiting = [...this.waiting.values()];
    this.waiting.clear();
    this.armTimers();
    for (const entry of waiting) entry.reject(reason);
    return reason;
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
