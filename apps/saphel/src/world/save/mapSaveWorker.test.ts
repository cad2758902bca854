// The map's save path off the page's thread: the text the save worker puts
// together (from the texts it kept of unchanged tiles and props) is byte for
// byte the text of the map document, it is handed over one part per ask, and
// a worker that fails fails the save with its reason.
import { Mesh } from "three";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PlacedFabricaEntry, SketchObjectEntry } from "../store/mundusState";
import { buildMapDocument, captureMap } from "../maps/mapContents";
import { createMapDocument } from "../maps/mapDocument";
import { formatMapDocument } from "../maps/mapText";
import { freshGrids, tileKey, type TerrainTile } from "../terrain/tileGrid";
import { createMapSaveFormatter, createMapSaveServer, cutText, type MapSaveServer } from "./mapSaveFormatter";
import { inThreadSaveWorker, MapSaveWorker, type MapTextParts, type SaveWorkerLike } from "./mapSaveWorker";
import type { MapSaveMessage, MapSaveReply, MapSaveRequest } from "./saveMessages";

type Contents = Parameters<typeof buildMapDocument>[0];

function tile(x: number, z: number, shape?: (grids: TerrainTile) => void): TerrainTile {
  const made: TerrainTile = { x, z, ...freshGrids(), mesh: null, skirtMesh: null };
  shape?.(made);
  return made;
}

/** Relief, paint and water that differ per tile, with dry points among wet ones. */
function worked(x: number, z: number): TerrainTile {
  return tile(x, z, (t) => {
    for (let i = 0; i < t.heights.length; i++) {
      t.heights[i] = Math.sin(i * 0.37 + x) * 4.125 - z / 3;
      t.colors[i] = (i * 2654435761 + x * 97) >>> 0;
      t.waterLevels[i] = i % 5 === 0 ? -Infinity : 1.5 + ((i + z) % 7) / 8;
      t.waterColors[i] = (0x3366aa + i) >>> 0;
    }
  });
}

/** A picture as a prop's record carries it: a data URL of some size. */
function picture(seed: number, bytes: number): string {
  let text = "";
  for (let i = 0; text.length < bytes; i++) text += ((i * 7919 + seed) % 2 ** 31).toString(36);
  return `data:image/png;base64,${text}`;
}

function prop(id: string, name: string, extra: Partial<PlacedFabricaEntry> = {}): PlacedFabricaEntry {
  return {
    id,
    fabricaId: `f-${id}`,
    name,
    position: { x: 1.5, y: 0, z: -2 },
    rotation: { x: 0, y: 0.5, z: 0 },
    scale: 1,
    embedded: true,
    fabricaData: JSON.stringify({ id: `f-${id}`, name, texture: picture(id.length, 4000) }),
    mesh: null as unknown as PlacedFabricaEntry["mesh"],
    fabrica: null as unknown as PlacedFabricaEntry["fabrica"],
    ...extra,
  };
}

function sketchObject(id: string, label?: string): SketchObjectEntry {
  return {
    id,
    type: "teddy",
    position: { x: 3, y: 0.25, z: 4 },
    rotation: { x: 0, y: 1, z: 0 },
    scale: { x: 1, y: 2, z: 1 },
    color: "#884422",
    sketchPoints: [
      { x: 0, y: 0 },
      { x: 1.25, y: 0 },
      { x: 0, y: 1 },
    ],
    ...(label === undefined ? {} : { label }),
    mesh: new Mesh(),
  };
}

function contents(name: string, parts: Partial<Contents> = {}): Contents {
  return {
    currentMap: { ...createMapDocument(name), id: "map-1" },
    metrica: 1.5,
    tiles: new Map(),
    objects: new Map(),
    fabricae: new Map(),
    _keptObjects: [],
    _keptFabricae: [],
    ...parts,
  };
}

const tilesOf = (...list: TerrainTile[]) => new Map(list.map((t) => [tileKey(t.x, t.z), t]));

function square(n: number, make: (x: number, z: number) => TerrainTile): Map<string, TerrainTile> {
  const list: TerrainTile[] = [];
  for (let z = 0; z < n; z++) for (let x = 0; x < n; x++) list.push(make(x - n / 2, z - n / 2));
  return tilesOf(...list);
}

const maps: { name: string; state: () => Contents; short?: boolean }[] = [
  { name: "an empty map", state: () => contents("Empty") },
  { name: "one fresh tile", state: () => contents("One", { tiles: tilesOf(tile(0, 0)) }) },
  {
    name: "painted and watered tiles",
    state: () => contents("Lakes", { tiles: tilesOf(worked(0, 0), worked(-1, 2), tile(1, 0)) }),
  },
  {
    name: "props with pictures, one hidden and falling, and entries kept from the file",
    state: () =>
      contents('Props 🏰 "quoted"\nline', {
        tiles: tilesOf(worked(0, 0)),
        fabricae: new Map([
          ["p1", prop("p1", "Tower 🗼")],
          ["p2", prop("p2", "Hut", { opacity: 0.5, gravityEnabled: true })],
          ["p3", prop("p3", "Linked", { embedded: false, fabricaData: undefined })],
        ]),
        _keptFabricae: [
          { id: "k1", fabricaData: "{}", name: "data first" },
          { id: "k2", name: "kept", fabricaData: picture(9, 300) },
          "not an object",
        ],
      }),
  },
  {
    name: "sketch objects, with and without labels, and kept ones",
    state: () =>
      contents("Sketches", {
        tiles: tilesOf(tile(3, -4)),
        objects: new Map([
          ["o1", sketchObject("o1", "Standing stone")],
          ["o2", sketchObject("o2")],
        ]),
        _keptObjects: [{ id: "k", odd: [1, { deep: null }] }],
      }),
  },
  // At this size the first save and one after edits are checked; the longer
  // run of edits below is the same at any size, and is run on the maps above.
  { name: "a map of 1024 tiles", state: () => contents("Big", { tiles: square(32, worked) }), short: true },
];

/** Edits as the store makes them: changed tiles are replaced, a prop moves, another gets new data, one goes. */
function edit(state: Contents): Contents {
  const tiles = new Map(state.tiles);
  const first = [...tiles.values()][0];
  if (first) {
    const changed = tile(first.x, first.z, (t) => t.heights.set(first.heights));
    changed.heights[40] += 2.5;
    changed.waterLevels[41] = -Infinity;
    tiles.set(tileKey(first.x, first.z), changed);
  }
  tiles.set(tileKey(99, 99), worked(99, 99));
  const fabricae = new Map(state.fabricae);
  const [moved, renewed, gone] = [...fabricae.values()];
  if (moved) fabricae.set(moved.id, { ...moved, position: { x: 9, y: 1, z: 9 } });
  if (renewed) fabricae.set(renewed.id, { ...renewed, fabricaData: JSON.stringify({ texture: picture(77, 500) }) });
  if (gone) fabricae.delete(gone.id);
  return { ...state, tiles, fabricae, metrica: 2 };
}

/** Every part of a text, taken one by one. */
async function whole(text: MapTextParts): Promise<string> {
  let joined = "";
  for (let part = await text.next(); part !== null; part = await text.next()) joined += part;
  return joined;
}

/** The text a worker puts together for the state (its UTF-8 length checked), and the text the file should hold. */
async function both(client: MapSaveWorker, state: Contents, reused?: { count: number }): Promise<[string, string]> {
  const expected = formatMapDocument(buildMapDocument(state)!);
  const spare = (points: number) => {
    const grids = client.takeGrids(points);
    if (grids && reused) reused.count += 1;
    return grids;
  };
  const made = await client.format(captureMap(state, spare)!);
  expect(made.bytes).toBe(Buffer.byteLength(expected, "utf8"));
  return [await whole(made), expected];
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

describe("the text the save worker makes", () => {
  // The 1024-tile map is formatted four times over: most of a minute on a slow, busy machine.
  it.each(maps)(
    "is the file's text byte for byte: $name, then again after edits",
    async ({ state, short }) => {
      const client = new MapSaveWorker({ createWorker: inThreadSaveWorker });
      const first = state();
      const [made, expected] = await both(client, first);
      expect(made).toBe(expected);
      // The second save reuses what the worker kept of tiles and props that did not change.
      const [again, expectedAgain] = await both(client, edit(first));
      expect(again).toBe(expectedAgain);
      expect(again).not.toBe(expected);
      if (short) return client.dispose();
      const [same, expectedSame] = await both(client, first);
      expect(same).toBe(expectedSame);
      // The same map again is taken into the arrays the last save gave back.
      const reused = { count: 0 };
      const edited = edit(edit(first));
      await both(client, edited, reused);
      const [last, expectedLast] = await both(client, edit(edited), reused);
      expect(last).toBe(expectedLast);
      expect(reused.count).toBe(1);
      client.dispose();
    },
    240_000,
  );

  it("comes in parts of at most the part length, never cut inside a character", () => {
    const state = contents("🏰".repeat(40), { tiles: tilesOf(worked(0, 0)) });
    const capture = captureMap(state)!;
    const request: MapSaveRequest = { id: 1, ...capture, fabricae: [] };
    const parts = createMapSaveFormatter(7).format(request);
    expect(parts.join("")).toBe(formatMapDocument(buildMapDocument({ ...state, fabricae: new Map() })!));
    for (const part of parts) {
      expect(part.length).toBeLessThanOrEqual(7);
      expect(part).not.toMatch(LONE_SURROGATE);
    }
    expect(cutText("", 4)).toEqual([""]);
    expect(cutText("a😀b", 2)).toEqual(["a", "😀", "b"]);
  });

  it("takes the grids at the moment of the save: later edits of the store's tiles are not in it", async () => {
    const state = contents("Now", { tiles: tilesOf(worked(0, 0)) });
    const expected = formatMapDocument(buildMapDocument(state)!);
    const capture = captureMap(state)!;
    state.tiles.get("0,0")!.heights.fill(7);
    const client = new MapSaveWorker({ createWorker: inThreadSaveWorker });
    expect(await whole(await client.format(capture))).toBe(expected);
    client.dispose();
  });
});

interface Answer {
  (message: MapSaveMessage, reply: (r: MapSaveReply) => void, self: SaveWorkerLike, serve: MapSaveServer): void;
}

/** Workers in this thread whose answers the test chooses; each keeps a formatter of its own. */
function scriptedWorker(answer: Answer) {
  const started: SaveWorkerLike[] = [];
  const messages: MapSaveMessage[] = [];
  const create = (): SaveWorkerLike => {
    const serve = createMapSaveServer(createMapSaveFormatter(1000));
    const worker: SaveWorkerLike = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage(message) {
        messages.push(message);
        const reply = (r: MapSaveReply) => worker.onmessage?.({ data: r } as MessageEvent<MapSaveReply>);
        answer(structuredClone(message), reply, worker, serve);
      },
      terminate: vi.fn(),
    };
    started.push(worker);
    return worker;
  };
  const requests = () => messages.filter((m): m is MapSaveRequest => "metadata" in m);
  return { create, started, messages, requests };
}

const answerWell: Answer = (message, reply, _self, serve) => queueMicrotask(() => serve(message, reply));
const isRequest = (message: MapSaveMessage) => "metadata" in message;

describe("a save worker that fails", () => {
  beforeEach(() => {
    vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  /** Each fails the first text: when it is made, or when its second part is asked for. */
  const failures: {
    name: string;
    answer: Answer;
    reason: RegExp;
  }[] = [
    {
      name: "stops with an error",
      answer: (_m, _reply, self) =>
        queueMicrotask(() => self.onerror?.({ message: "Uncaught RangeError: out of memory" } as ErrorEvent)),
      reason: /the map's save worker stopped: Uncaught RangeError: out of memory/,
    },
    {
      name: "answers with an error",
      answer: (message, reply) => queueMicrotask(() => reply({ id: message.id, error: "bad tile" })),
      reason: /the map's text could not be made: bad tile/,
    },
    {
      name: "sends a part where the text's count was asked for",
      answer: (message, reply) => queueMicrotask(() => reply({ id: message.id, part: "{" })),
      reason: /sent a part before the text was made/,
    },
    {
      name: "sends what cannot be read",
      answer: (_m, _reply, self) => queueMicrotask(() => self.onmessageerror?.({} as MessageEvent)),
      reason: /sent what could not be read/,
    },
    {
      name: "cannot be handed the map",
      answer: () => {
        throw new DOMException("could not be cloned", "DataCloneError");
      },
      reason: /could not be handed to its save worker: could not be cloned/,
    },
    {
      name: "stops between two parts",
      answer: (message, reply, self, serve) => {
        if (isRequest(message) || (message as { next?: true }).next === undefined)
          return answerWell(message, reply, self, serve);
        queueMicrotask(() => self.onerror?.({ message: "killed" } as ErrorEvent));
      },
      reason: /the map's save worker stopped: killed/,
    },
    {
      name: "has forgotten the text when its next part is asked for",
      answer: (message, reply, self, serve) => {
        if (!isRequest(message)) serve({ id: message.id, drop: true }, reply);
        answerWell(message, reply, self, serve);
      },
      reason: /the map's text could not be made: the text of save 1 is not kept/,
    },
    {
      name: "sends a text's count where a part was asked for",
      answer: (message, reply, self, serve) =>
        isRequest(message)
          ? answerWell(message, reply, self, serve)
          : queueMicrotask(() => reply({ id: message.id, ready: 1, bytes: 1 })),
      reason: /sent no part where one was asked/,
    },
  ];

  it.each(failures)(
    "fails the save with its reason when it $name, and the next save starts afresh",
    async (failure) => {
      let failing = true;
      const scripted = scriptedWorker((message, reply, self, serve) =>
        (failing ? failure.answer : answerWell)(message, reply, self, serve),
      );
      const client = new MapSaveWorker({ createWorker: scripted.create });
      const state = maps[3].state();
      const taking = client.format(captureMap(state)!).then(async (text) => {
        expect(text.count).toBeGreaterThan(1);
        return whole(text);
      });
      await expect(taking).rejects.toThrow(failure.reason);
      expect(client.pending).toBe(0);
      expect(scripted.started[0].terminate).toHaveBeenCalled();
      failing = false;
      // A fresh worker holds nothing: it is sent every prop's data again.
      expect(await whole(await client.format(captureMap(state)!))).toBe(formatMapDocument(buildMapDocument(state)!));
      expect(scripted.started).toHaveLength(2);
      expect(scripted.requests()[1].fabricae.filter((p) => "sameData" in p)).toEqual([]);
      client.dispose();
    },
  );

  it("fails the save when the worker goes silent while it waits, for the text or for a part", async () => {
    vi.useFakeTimers();
    for (const silentAt of ["text", "part"]) {
      const scripted = scriptedWorker((message, reply, self, serve) => {
        if (silentAt === "part" && isRequest(message)) answerWell(message, reply, self, serve);
      });
      const client = new MapSaveWorker({ createWorker: scripted.create, stallMs: 1000 });
      const saving = client.format(captureMap(maps[1].state())!).then(whole);
      const failed = expect(saving).rejects.toThrow(/gave no answer for 1 s/);
      await vi.advanceTimersByTimeAsync(1000);
      await failed;
      expect(scripted.started[0].terminate).toHaveBeenCalled();
    }
  });

  it("hands a text over one part per ask, and forgets one let go before its end", async () => {
    vi.useFakeTimers();
    const scripted = scriptedWorker(answerWell);
    const client = new MapSaveWorker({ createWorker: scripted.create, stallMs: 1000, idleMs: 1000 });
    const state = maps[3].state();
    const expected = formatMapDocument(buildMapDocument(state)!);
    const text = await client.format(captureMap(state)!);
    expect(text.count).toBe(Math.ceil(expected.length / 1000));
    const asks = () => scripted.messages.filter((m) => !isRequest(m));
    let taken = "";
    for (let i = 0; i < 2; i++) {
      expect(asks()).toHaveLength(i);
      taken += await text.next();
    }
    // Writing a part may take long: neither a worker waiting to be asked nor one holding a text counts as stuck or idle.
    await vi.advanceTimersByTimeAsync(5000);
    expect(scripted.started[0].terminate).not.toHaveBeenCalled();
    text.close();
    expect(asks().at(-1)).toEqual({ id: 1, drop: true });
    await expect(text.next()).rejects.toThrow(/let go before it was taken whole/);
    expect(expected.startsWith(taken)).toBe(true);
    // The next text is whole, and the worker once idle is stopped.
    expect(await whole(await client.format(captureMap(state)!))).toBe(expected);
    await vi.advanceTimersByTimeAsync(1000);
    expect(scripted.started[0].terminate).toHaveBeenCalled();
  });

  it("sends a prop's data only when the worker does not hold it yet", async () => {
    const scripted = scriptedWorker(answerWell);
    const client = new MapSaveWorker({ createWorker: scripted.create });
    const state = maps[3].state();
    await whole(await client.format(captureMap(state)!));
    const moved = edit(state);
    expect(await whole(await client.format(captureMap(moved)!))).toBe(formatMapDocument(buildMapDocument(moved)!));
    const kinds = scripted
      .requests()
      .map((r) => r.fabricae.map((p) => ("sameData" in p ? "same" : "data" in p ? "data" : "as is")));
    expect(kinds).toEqual([
      ["data", "data", "as is", "as is", "data", "as is"],
      ["same", "data", "as is", "same", "as is"],
    ]);
    client.dispose();
  });
});
