// Saving the open map through its save worker, against a real folder: one
// save in flight with the latest state winning, and a worker that fails told
// over the view with the map kept unsaved.
import { promises as fsp } from "node:fs";
import * as nodePath from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useUnsavedWork } from "../../frame/notices/unsavedWork";
import type { FakeHost } from "../../host/testing/fakeHost";
import { buildMapDocument } from "../maps/mapContents";
import { mapFilePath } from "../maps/mapFiles";
import { formatMapDocument } from "../maps/mapText";
import { createMapSaveFormatter, createMapSaveServer } from "../save/mapSaveFormatter";
import { readMapData } from "../sync/mapMessages";
import {
  inThreadSaveWorker,
  setMapSaveWorkerStart,
  startMapSaveWorker,
  type SaveWorkerLike,
} from "../save/mapSaveWorker";
import type { MapSaveReply, MapSaveRequest } from "../save/saveMessages";
import { mapHomeForEachTest, sculptedProp } from "../testing/mapFolder";
import { addSquare, sceneOnlyStore, type WorldStore } from "../testing/worldFixture";

const home = mapHomeForEachTest("map-save-");

/**
 * Save workers in this thread whose maps wait until the test answers them
 * (well, or with a failure); asks for parts are answered at once.
 */
function heldWorkers() {
  const waiting: { request: MapSaveRequest; answer(): void; fail(message: string): void }[] = [];
  let posted = 0;
  const start = (): SaveWorkerLike => {
    const serve = createMapSaveServer(createMapSaveFormatter());
    const worker: SaveWorkerLike = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage(message, transfer) {
        const reply = (r: MapSaveReply) => worker.onmessage?.({ data: r } as MessageEvent<MapSaveReply>);
        if (!("metadata" in message)) {
          queueMicrotask(() => serve(message, reply));
          return;
        }
        posted += 1;
        const request = structuredClone(message, { transfer });
        waiting.push({
          request,
          answer: () => serve(request, reply),
          fail: (message) => worker.onerror?.({ message } as ErrorEvent),
        });
      },
      terminate() {},
    };
    return worker;
  };
  return {
    start,
    waiting,
    posted: () => posted,
    /** The oldest waiting request, once there is one. */
    async next() {
      await vi.waitFor(() => expect(waiting.length).toBeGreaterThan(0), { timeout: 10_000 });
      return waiting.shift()!;
    },
  };
}

async function campaignWithMap(): Promise<{ store: WorldStore; path: string }> {
  const store = sceneOnlyStore();
  store.setState({ initialized: true });
  await store.getState().setFabulaPath(nodePath.join(home.path, "campaign"));
  await store.getState().newMap("Vale");
  addSquare(store, 0, 1);
  store.getState().placeFabrica(sculptedProp("Tower"), { x: 2, y: 0, z: 3 }, true);
  await store.getState().flushPendingSave();
  return { store, path: mapFilePath(store.getState().fabulaPath!, store.getState().currentMap!.id) };
}

type Args = Record<string, unknown>;
const hasAppend = (args: Args) => (args.options as { append?: boolean } | undefined)?.append === true;

/** The text the file should hold for the map as the store shows it now. */
const shownText = (store: WorldStore) => formatMapDocument(buildMapDocument(store.getState())!);

describe("saving the open map", () => {
  afterEach(() => {
    setMapSaveWorkerStart(startMapSaveWorker);
    useUnsavedWork.setState({ failures: [] });
  });

  it("keeps one save in flight; the saves asked for meanwhile write the latest state once, after it", async () => {
    const { store, path } = await campaignWithMap();
    const workers = heldWorkers();
    setMapSaveWorkerStart(workers.start);
    const s = store.getState();
    s.modifyTerrain(5, 5, 3);
    const first = s.saveCurrentMap();
    const held = await workers.next();
    s.modifyTerrain(15, 15, 2);
    const second = s.saveCurrentMap();
    s.paintTerrain(12, 12, "#aa3311");
    const third = s.saveCurrentMap();
    expect(workers.posted()).toBe(1);
    held.answer();
    await first;
    const latest = await workers.next();
    latest.answer();
    await Promise.all([second, third]);
    expect(workers.posted()).toBe(2);
    expect(store.getState().mapDirty).toBe(false);
    expect(await fsp.readFile(path, "utf8")).toBe(shownText(store));
  });

  it("a worker that stops fails the save over the view, keeps the map unsaved and the file as it was", async () => {
    const { store, path } = await campaignWithMap();
    const before = await fsp.readFile(path, "utf8");
    const workers = heldWorkers();
    setMapSaveWorkerStart(workers.start);
    const s = store.getState();
    s.modifyTerrain(5, 5, 3);
    const saving = s.saveCurrentMap();
    (await workers.next()).fail("Uncaught RangeError: Invalid string length");
    await expect(saving).rejects.toThrow(/save worker stopped/);
    expect(store.getState().mapError).toBe(
      `Could not save the map "Vale": Error: the map's save worker stopped: Uncaught RangeError: Invalid string length`,
    );
    expect(store.getState().mapDirty).toBe(true);
    expect(await fsp.readFile(path, "utf8")).toBe(before);
    // The next save starts a fresh worker and writes the map as shown.
    const again = s.saveCurrentMap();
    (await workers.next()).answer();
    await again;
    expect(store.getState()).toMatchObject({ mapError: null, mapDirty: false });
    expect(await fsp.readFile(path, "utf8")).toBe(shownText(store));
  });

  it("an auto-save whose worker fails is told over the view and leaves the map unsaved", async () => {
    const { store, path } = await campaignWithMap();
    const before = await fsp.readFile(path, "utf8");
    const workers = heldWorkers();
    setMapSaveWorkerStart(workers.start);
    store.getState().modifyTerrain(5, 5, 3);
    (await workers.next()).fail("out of memory");
    await vi.waitFor(() => expect(store.getState().mapError).not.toBeNull(), { timeout: 10_000 });
    expect(store.getState().mapError).toBe(
      `Could not save the map "Vale": Error: the map's save worker stopped: out of memory`,
    );
    expect(store.getState().mapDirty).toBe(true);
    expect(await fsp.readFile(path, "utf8")).toBe(before);
  });

  it("a text in several parts replaces the file whole and leaves no temporary file", async () => {
    const { store, path } = await campaignWithMap();
    setMapSaveWorkerStart(() => inThreadSaveWorker(1000));
    store.getState().modifyTerrain(5, 5, 3);
    await store.getState().saveCurrentMap();
    expect(await fsp.readFile(path, "utf8")).toBe(shownText(store));
    expect(await fsp.readdir(nodePath.dirname(path))).toEqual([nodePath.basename(path)]);
  });

  it("takes each part of the text from the worker only once the part before it was written", async () => {
    const { store, path } = await campaignWithMap();
    const asks: string[] = [];
    setMapSaveWorkerStart(() => {
      const worker = inThreadSaveWorker(1000);
      const post = worker.postMessage.bind(worker);
      worker.postMessage = (message, transfer) => {
        if ("next" in message) asks.push("ask");
        post(message, transfer);
      };
      return worker;
    });
    const host = window.__SAPHEL_HOST__ as FakeHost;
    const real = host.handlers.get("plugin:fs|write_text_file")!;
    host.handlers.set("plugin:fs|write_text_file", (args) => {
      asks.push("write");
      return real(args);
    });
    store.getState().modifyTerrain(5, 5, 3);
    await store.getState().saveCurrentMap();
    const expected = shownText(store);
    expect(await fsp.readFile(path, "utf8")).toBe(expected);
    const parts = Math.ceil(expected.length / 1000);
    expect(parts).toBeGreaterThan(2);
    expect(asks).toEqual(Array.from({ length: parts }, () => ["ask", "write"]).flat());
  });

  it("a worker that stops between two parts leaves the file as it was, unsaved, told, and no temporary file", async () => {
    const { store, path } = await campaignWithMap();
    const before = await fsp.readFile(path, "utf8");
    let asked = 0;
    setMapSaveWorkerStart(() => {
      const worker = inThreadSaveWorker(1000);
      const post = worker.postMessage.bind(worker);
      worker.postMessage = (message, transfer) => {
        if ("next" in message && ++asked === 3)
          queueMicrotask(() => worker.onerror?.({ message: "killed" } as ErrorEvent));
        else post(message, transfer);
      };
      return worker;
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    store.getState().modifyTerrain(5, 5, 3);
    await expect(store.getState().saveCurrentMap()).rejects.toThrow(/save worker stopped: killed/);
    expect(store.getState().mapError).toBe(
      `Could not save the map "Vale": Error: the map's save worker stopped: killed`,
    );
    expect(store.getState().mapDirty).toBe(true);
    expect(await fsp.readFile(path, "utf8")).toBe(before);
    expect(await fsp.readdir(nodePath.dirname(path))).toEqual([nodePath.basename(path)]);
    vi.restoreAllMocks();
  });

  it.each([
    { step: "a later part", command: "plugin:fs|write_text_file", when: (args: Args) => hasAppend(args) },
    { step: "the final move", command: "plugin:fs|rename", when: () => true },
  ])("a text in parts whose $step fails leaves the file as it was, unsaved, and told", async ({ command, when }) => {
    const { store, path } = await campaignWithMap();
    const before = await fsp.readFile(path, "utf8");
    setMapSaveWorkerStart(() => inThreadSaveWorker(1000));
    const host = window.__SAPHEL_HOST__ as FakeHost;
    const real = host.handlers.get(command)!;
    host.handlers.set(command, (args) => {
      if (when(args)) throw new Error(`cannot write ${String(args.path ?? args.newPath)}: No space left on device`);
      return real(args);
    });
    store.getState().modifyTerrain(5, 5, 3);
    await expect(store.getState().saveCurrentMap()).rejects.toThrow(/No space left on device/);
    expect(store.getState().mapError).toMatch(/^Could not save the map "Vale": .*No space left on device/);
    expect(store.getState().mapDirty).toBe(true);
    expect(await fsp.readFile(path, "utf8")).toBe(before);
    expect(await fsp.readdir(nodePath.dirname(path))).toEqual([nodePath.basename(path)]);
  });

  it.each([
    { replacedBy: "no shared map", shared: () => null },
    { replacedBy: "the host's shared map", shared: (store: WorldStore) => readMapData(store.getState().mapSnapshot()) },
  ])("an edit that cannot be written before $replacedBy takes the map's place is still told", async ({ shared }) => {
    const { store, path } = await campaignWithMap();
    const before = await fsp.readFile(path, "utf8");
    const host = window.__SAPHEL_HOST__ as FakeHost;
    host.handlers.set("plugin:fs|write_text_file", (args) => {
      throw new Error(`cannot write ${String(args.path)}: No space left on device`);
    });
    store.getState().modifyTerrain(5, 5, 3);
    await store.getState().applyMapSnapshot(shared(store));
    expect(store.getState().mapError).toMatch(/^Could not save the map "Vale": .*No space left on device/);
    expect(await fsp.readFile(path, "utf8")).toBe(before);
  });

  it("an edit that cannot be written as the view goes is told over the screen the user went to, once", async () => {
    const { store, path } = await campaignWithMap();
    const before = await fsp.readFile(path, "utf8");
    const host = window.__SAPHEL_HOST__ as FakeHost;
    host.handlers.set("plugin:fs|write_text_file", (args) => {
      throw new Error(`cannot write ${String(args.path)}: No space left on device`);
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    store.getState().modifyTerrain(5, 5, 3);
    store.getState().dispose();
    await vi.waitFor(() => expect(useUnsavedWork.getState().failures).toHaveLength(1));
    expect(useUnsavedWork.getState().failures[0].text).toMatch(
      /^Could not save the map "Vale": .*No space left on device/,
    );
    // The view is gone: its own line over the view would never be seen.
    expect(store.getState().mapError).toBeNull();
    expect(await fsp.readFile(path, "utf8")).toBe(before);
    vi.restoreAllMocks();
  });
});
