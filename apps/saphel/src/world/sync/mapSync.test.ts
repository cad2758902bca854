// The map sync between a host's world and a player's, over a pair of
// in-memory managers that deliver envelopes the way the session manager
// does (the sender is the channel's peer, asynchronously, in the order
// sent, a payload still being packed holding back what follows it). The player
// follows the host's map for the session and its world shows that copy.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFabricaRecord, fabricaData } from "../../props/fabricaRecord";
import { PendingPayload, type MessageHandler, type PeerMessage } from "../../sessions/peerMessage";
import { addSquare, sceneOnlyStore, tileAt, type WorldStore } from "../testing/worldFixture";
import { buildMapDocument } from "../maps/mapContents";
import type { WorldSession } from "../store/mundusState";
import { captureMapSnapshot } from "../maps/mapContents";
import { GRIDS_PACKING, packMapSnapshot, readMapData } from "./mapMessages";
import { packText, PACKING } from "../../sessions/packedText";
import { installHostSync, type SyncManager } from "./mapSync";
import { followHostMap, useSharedMapStore } from "./sharedMap";
import { showSharedMap } from "./sharedMapView";
import { useP2PStore } from "../../sessions/useP2PStore";

// Counts the snapshots taken, the rest as it is.
vi.mock("../maps/mapContents", async (importOriginal) => {
  const real = await importOriginal<typeof import("../maps/mapContents")>();
  return { ...real, captureMapSnapshot: vi.fn(real.captureMapSnapshot) };
});

/** How long a wait may take on a busy machine before the case fails. */
const WAIT = { timeout: 20_000 };

interface End extends SyncManager {
  open: boolean;
  sent: PeerMessage[];
  handlers: MessageHandler[];
  /** How often this end was asked for its connected peers. */
  asked: number;
  /** The sends still on their way, in order. */
  sending: Promise<void>;
}

/** Two ends: "host" and "player"; each send reaches the other end's handlers on a later turn. */
function pair(): { host: End; player: End } {
  const make = (me: string, role: "client" | "host"): End => ({
    open: true,
    sent: [],
    handlers: [],
    asked: 0,
    sending: Promise.resolve(),
    addMessageHandler(handler) {
      this.handlers.push(handler);
      return () => (this.handlers = this.handlers.filter((h) => h !== handler));
    },
    sendData(type, payload, to) {
      const other = me === "host" ? player : host;
      this.sent.push({ type, from: me, payload, to });
      if (!this.open) return;
      this.sending = this.sending.then(async () => {
        // As the session manager: a payload that could not be made sends nothing.
        const made =
          payload instanceof PendingPayload
            ? await payload.ready.then(
                (ready) => ({ ready }),
                () => null,
              )
            : { ready: payload };
        if (!made) return;
        const { ready } = made;
        const envelope: PeerMessage = JSON.parse(JSON.stringify({ type, from: me, payload: ready, to }));
        setTimeout(() => other.handlers.forEach((h) => h({ ...envelope, from: me })), 0);
      });
    },
    getConnectedPeers() {
      this.asked += 1;
      return this.open ? [{ id: me === "host" ? "player" : "host", role }] : [];
    },
  });
  const host = make("host", "client");
  const player = make("player", "host");
  return { host, player };
}

const hosting: WorldSession = { status: () => "hosting", send: () => {} };
const joined: WorldSession = { status: () => "joined", send: () => {} };

function world(session: WorldSession, manager?: SyncManager): WorldStore {
  const store = sceneOnlyStore();
  store.setState({
    initialized: true,
    _session: manager ? { status: session.status, send: (t, p, to) => manager.sendData(t, p, to) } : session,
  });
  return store;
}

function cube(name: string) {
  const record = createFabricaRecord("sculpted-object");
  record.name = name;
  return record;
}

/** Waits until a dropped message has been reported. */
const untilDropped = (type: string) =>
  vi.waitFor(() =>
    expect(console.warn).toHaveBeenCalledWith("[DUDEZI] Dropped", type, "from", expect.any(String), expect.any(String)),
  );

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
const stops: (() => void)[] = [];
afterEach(() => {
  for (const stop of stops.splice(0)) stop();
  useSharedMapStore.setState({ map: null, failure: null });
  vi.restoreAllMocks();
});

/** The player's side: its copy of the host's map, and (optionally) a world that shows it. */
function follow(end: SyncManager, view?: WorldStore): void {
  stops.push(followHostMap(end));
  if (view) stops.push(showSharedMap(view));
}

const myMap = { id: "m0", name: "Mine", createdAt: "", updatedAt: "", version: 1, metrica: 1 };

async function hostedMap(ends: { host: End }) {
  const host = world(hosting, ends.host);
  host.setState({ currentMap: { id: "m1", name: "Keep", createdAt: "", updatedAt: "", version: 1, metrica: 1 } });
  addSquare(host, -1, 1);
  host.getState().modifyTerrain(4, 4, 3);
  return host;
}

describe("map sync", () => {
  it("a request sent before the channel opens is sent when it opens; the player shows the host's map", async () => {
    const ends = pair();
    const host = await hostedMap(ends);
    const tower = host.getState().placeFabrica(cube("Tower"), { x: 1, y: 0, z: 2 }, true);
    host.getState().updateFabricaTransform(tower, undefined, { x: 0, y: 0.5, z: 0 }, 3);
    stops.push(installHostSync(ends.host, host));
    const player = world(joined);
    ends.player.open = false;
    follow(ends.player, player);
    // The player has looked for an open channel more than once, and sent nothing meanwhile.
    await vi.waitFor(() => expect(ends.player.asked).toBeGreaterThanOrEqual(3));
    expect(ends.player.sent).toEqual([]);
    ends.player.open = true;
    await vi.waitFor(() => expect(player.getState().currentMap?.name).toBe("Keep"), WAIT);
    expect(ends.player.sent.map((m) => m.type)).toEqual(["mundus:request-map"]);
    expect(buildMapDocument(player.getState())!.tiles).toEqual(buildMapDocument(host.getState())!.tiles);
    const shown = player.getState().fabricae.get(tower)!;
    expect(shown).toMatchObject({ name: "Tower", scale: 3, rotation: { x: 0, y: 0.5, z: 0 } });
    expect(player.getState()._mapFromPeer).toBe(true);
    // Moves and removals follow under the host's id; terrain edits do not.
    host.getState().updateFabricaTransform(tower, { x: 7, y: 1, z: -2 });
    host.getState().modifyTerrain(4, 4, 3);
    await vi.waitFor(
      () => expect(player.getState().fabricae.get(tower)?.position).toEqual({ x: 7, y: 1, z: -2 }),
      WAIT,
    );
    expect(tileAt(player, 0, 0).heights).not.toEqual(tileAt(host, 0, 0).heights);
    host.getState().removeFabrica(tower);
    await vi.waitFor(() => expect(player.getState().fabricae.size).toBe(0), WAIT);
    expect(player.getState().mapDirty).toBe(false);
  });

  it("a view opened later shows the host's map with every change so far", async () => {
    const ends = pair();
    const host = await hostedMap(ends);
    const gate = host.getState().placeFabrica(cube("Gate"), { x: 0, y: 0, z: 0 }, true);
    stops.push(installHostSync(ends.host, host));
    follow(ends.player);
    await vi.waitFor(() => expect(useSharedMapStore.getState().map?.metadata.name).toBe("Keep"), WAIT);
    const wall = host.getState().placeFabrica(cube("Wall"), { x: 3, y: 0, z: 1 }, true);
    host.getState().updateFabricaTransform(gate, { x: -4, y: 0, z: 2 });
    host.getState().removeFabrica(wall);
    const well = host.getState().placeFabrica(cube("Well"), { x: 5, y: 0, z: 5 }, true);
    await vi.waitFor(() => expect(useSharedMapStore.getState().map?.fabricae).toHaveLength(2), WAIT);

    const player = world(joined);
    follow(ends.player, player);
    await vi.waitFor(() => expect(player.getState().fabricae.size).toBe(2), WAIT);
    expect(player.getState().fabricae.get(gate)?.position).toEqual({ x: -4, y: 0, z: 2 });
    expect(player.getState().fabricae.get(well)?.name).toBe("Well");
  });

  it("with no map shared the player's view shows none, also when DUDEZI closes on the host", async () => {
    const ends = pair();
    const host = world(hosting, ends.host);
    let stopHost = installHostSync(ends.host, host, { staysShared: () => false });
    const player = world(joined);
    player.setState({ currentMap: myMap });
    follow(ends.player, player);
    // The host has no map open: the answer says so, and the player's own map is not shown meanwhile.
    await vi.waitFor(() => expect(ends.host.sent).toHaveLength(1), WAIT);
    await vi.waitFor(() => expect(player.getState().currentMap).toBeNull(), WAIT);
    expect(ends.host.sent.map((m) => [m.type, m.payload])).toEqual([["mundus:map-data", null]]);

    stopHost();
    stopHost = installHostSync(ends.host, await hostedMap(ends), { staysShared: () => false });
    ends.host.handlers.forEach((h) => h({ type: "mundus:request-map", from: "player", payload: {} }));
    await vi.waitFor(() => expect(player.getState().currentMap?.name).toBe("Keep"), WAIT);
    // Showing another app keeps the map shared; closing DUDEZI does not.
    stopHost();
    await vi.waitFor(() => expect(player.getState().currentMap).toBeNull(), WAIT);
    expect(player.getState().fabricae.size).toBe(0);
    expect(useSharedMapStore.getState().map).toBeNull();
  });

  it("a view that went before the host stopped sharing keeps nothing of the host's map", async () => {
    const player = world(joined);
    player.setState({ currentMap: { ...myMap, name: "Keep" }, _mapFromPeer: true, scene: null });
    await player.getState().applyMapSnapshot(null);
    expect(player.getState()).toMatchObject({ currentMap: null, _mapFromPeer: false });
  });

  it("a host's changes reach only the view of the host's map, never a map of the player's own", async () => {
    const ends = pair();
    const host = await hostedMap(ends);
    stops.push(installHostSync(ends.host, host));
    const player = world(joined);
    follow(ends.player, player);
    await vi.waitFor(() => expect(player.getState().currentMap?.name).toBe("Keep"), WAIT);
    // The view shows a map of the player's own instead (as after leaving and opening one).
    player.getState().applyMapSnapshot(null);
    await vi.waitFor(() => expect(player.getState().currentMap).toBeNull(), WAIT);
    player.setState({ currentMap: myMap, _mapFromPeer: false });
    const before = buildMapDocument(player.getState());
    host.getState().placeFabrica(cube("Intruder"), { x: 1, y: 0, z: 1 }, true);
    await vi.waitFor(() => expect(useSharedMapStore.getState().map?.fabricae).toHaveLength(1), WAIT);
    await player.getState()._queueMapChange(async () => {});
    expect(buildMapDocument(player.getState())).toEqual(before);
    expect(player.getState().mapDirty).toBe(false);
  });

  it("answers requests at most once per interval and sends a newly opened map to every player", async () => {
    vi.useFakeTimers();
    try {
      const ends = pair();
      const host = await hostedMap(ends);
      stops.push(installHostSync(ends.host, host));
      const request = () =>
        ends.host.handlers.forEach((h) => h({ type: "mundus:request-map", from: "p", payload: {} }));
      for (let i = 0; i < 20; i++) request();
      expect(ends.host.sent.filter((m) => m.type === "mundus:map-data")).toHaveLength(1);
      await vi.advanceTimersByTimeAsync(2100);
      expect(ends.host.sent.filter((m) => m.type === "mundus:map-data")).toHaveLength(2);
      // A new map on the host: one snapshot to all, no per-prop messages.
      ends.host.sent.length = 0;
      host.setState({ mapGeneration: host.getState().mapGeneration + 1 });
      expect(ends.host.sent.map((m) => [m.type, m.to])).toEqual([["mundus:map-data", undefined]]);
    } finally {
      vi.useRealTimers();
    }
  });

  it("a host whose view has gone sends no flat map: it says none is shared", () => {
    const ends = pair();
    const host = world(hosting, ends.host);
    host.setState({ currentMap: myMap, scene: null });
    stops.push(installHostSync(ends.host, host));
    ends.host.handlers.forEach((h) => h({ type: "mundus:request-map", from: "p", payload: {} }));
    expect(ends.host.sent.map((m) => [m.type, m.payload])).toEqual([["mundus:map-data", null]]);
  });
  it.each([
    ["huge coordinates", { type: "mundus:fabrica-moved", payload: { id: "a", position: { x: 1e300, y: 0, z: 0 } } }],
    [
      "a non-integer tile",
      {
        type: "mundus:map-data",
        payload: {
          metadata: { id: "m", name: "x", createdAt: "", updatedAt: "" },
          tiles: [{ x: 0.5, z: 0, heights: [] }],
          objects: [],
          fabricae: [],
        },
      },
    ],
    [
      "100,000 tiles",
      {
        type: "mundus:map-data",
        payload: {
          metadata: { id: "m", name: "x", createdAt: "", updatedAt: "" },
          tiles: Array.from({ length: 100_000 }, (_, i) => ({ x: i, z: 0, heights: [] })),
          objects: [],
          fabricae: [],
        },
      },
    ],
    [
      "an infinite height",
      {
        type: "mundus:map-data",
        payload: {
          metadata: { id: "m", name: "x", createdAt: "", updatedAt: "" },
          tiles: [{ x: 0, z: 0, heights: [[null]] }],
          objects: [],
          fabricae: [],
        },
      },
    ],
    [
      "an https picture",
      {
        type: "mundus:fabrica-placed",
        payload: {
          id: "p",
          fabricaId: "f",
          name: "n",
          position: { x: 0, y: 0, z: 0 },
          rotation: { x: 0, y: 0, z: 0 },
          scale: 1,
          embedded: true,
          fabricaData: fabricaData({
            ...createFabricaRecord("paper-object"),
            paper: { front: "https://example.invalid/a.png" },
          }),
        },
      },
    ],
    [
      "a prop far away",
      {
        type: "mundus:fabrica-placed",
        payload: {
          id: "p",
          fabricaId: "f",
          name: "n",
          position: { x: 0, y: 1e9, z: 0 },
          rotation: { x: 0, y: 0, z: 0 },
          scale: 1,
          embedded: true,
          fabricaData: fabricaData(cube("c")),
        },
      },
    ],
  ])("a player drops %s and keeps its map", async (_name, message) => {
    const ends = pair();
    ends.player.open = false;
    follow(ends.player);
    const held = readMapData(await hostedMap(pair()).then((h) => h.getState().mapSnapshot()));
    useSharedMapStore.setState({ map: held });
    ends.player.handlers.forEach((h) => h({ ...message, from: "host" }));
    await untilDropped(message.type);
    expect(useSharedMapStore.getState().map).toBe(held);
    expect(console.warn).toHaveBeenCalledWith("[DUDEZI] Dropped", message.type, "from", "host:", expect.any(String));
  });

  const packedCases: [string, () => Promise<unknown>, RegExp][] = [
    ["packed in an unknown way", async () => ({ packing: "zip", data: await packText("{}") }), /unknown way/],
    ["without its data", async () => ({ packing: PACKING, data: 7 }), /data is not text/],
    [
      "cut short",
      async () => {
        const data = await packText(JSON.stringify({ tiles: Array.from({ length: 5000 }, (_, i) => Math.sin(i)) }));
        return { packing: PACKING, data: data.slice(0, 400) };
      },
      /damaged or cut short/,
    ],
    [
      "holding text that is not JSON",
      async () => ({ packing: PACKING, data: await packText("{tiles") }),
      /holds no map/,
    ],
    [
      "holding a map with an infinite height",
      async () => ({
        packing: PACKING,
        data: await packText(
          JSON.stringify({
            metadata: { id: "m", name: "x", createdAt: "", updatedAt: "" },
            tiles: [{ x: 0, z: 0, heights: [[0]] }],
            objects: [],
            fabricae: [],
          }).replace("[[0]]", "[[1e999]]"),
        ),
      }),
      /heights/,
    ],
    [
      "in its compact form, holding a height that is no number",
      async () => {
        const capture = captureMapSnapshot((await hostedMap(pair())).getState())!;
        capture.grids.heights[1089 + 34] = NaN;
        return JSON.parse((await packMapSnapshot(capture).ready).json) as unknown;
      },
      /tiles\[1\]\.heights\[1\]\[1\] is not a finite number/,
    ],
    [
      "in its compact form, cut short",
      async () => {
        const capture = captureMapSnapshot((await hostedMap(pair())).getState())!;
        const { data } = JSON.parse((await packMapSnapshot(capture).ready).json) as { data: string };
        return { packing: GRIDS_PACKING, data: data.slice(0, Math.floor(data.length / 8) * 4) };
      },
      /damaged or cut short/,
    ],
  ];

  it.each(packedCases)("a player drops a packed map %s, keeps its map and says why", async (_name, make, reason) => {
    const ends = pair();
    ends.player.open = false;
    follow(ends.player);
    const held = readMapData(await hostedMap(pair()).then((h) => h.getState().mapSnapshot()));
    useSharedMapStore.setState({ map: held });
    const payload = await make();
    ends.player.handlers.forEach((h) => h({ type: "mundus:map-data", from: "host", payload }));
    await untilDropped("mundus:map-data");
    expect(useSharedMapStore.getState().map).toBe(held);
    const { failure } = useSharedMapStore.getState();
    expect(failure).toMatch(/^The map the GERENS shared could not be read: /);
    expect(failure).toMatch(reason);
  });

  it("putting a whole map in place on the host announces no single prop", async () => {
    const sent: string[] = [];
    const host = world({ status: () => "hosting", send: (type) => sent.push(type) });
    const source = world(hosting);
    source.setState({ currentMap: { id: "m2", name: "Two", createdAt: "", updatedAt: "", version: 1, metrica: 1 } });
    source.getState().addTile(0, 0);
    source.getState().placeFabrica(cube("a"), { x: 0, y: 0, z: 0 }, true);
    source.getState().placeFabrica(cube("b"), { x: 2, y: 0, z: 0 }, true);
    await host.getState().applyMapSnapshot(readMapData(source.getState().mapSnapshot()));
    expect(host.getState().fabricae.size).toBe(2);
    expect(sent).toEqual([]);
    expect(host.getState().mapDirty).toBe(false);
  });

  it("the host refuses a player's placed prop", async () => {
    const ends = pair();
    const host = await hostedMap(ends);
    stops.push(installHostSync(ends.host, host));
    ends.host.handlers.forEach((h) =>
      h({
        type: "mundus:player-placed-fabrica",
        from: "p",
        payload: { fabricaData: fabricaData(cube("x")), position: { x: 0, y: 0, z: 0 } },
      }),
    );
    await untilDropped("mundus:player-placed-fabrica");
    expect(host.getState().fabricae.size).toBe(0);
    expect(ends.host.sent).toEqual([]);
  });

  it("packs the map when the host starts sharing it and when a player joins after a change, and answers with it", async () => {
    const ends = pair();
    const host = await hostedMap(ends);
    const taken = vi.mocked(captureMapSnapshot);
    taken.mockClear();
    stops.push(installHostSync(ends.host, host));
    stops.push(() => useP2PStore.setState({ peers: [] }));
    const join = (id: string) =>
      useP2PStore.setState((s) => ({ peers: [...s.peers, { id, name: id, role: "client" as const }] }));
    expect(taken).toHaveBeenCalledTimes(1);

    // One map, one snapshot: the player who joins, then asks, gets the one taken already.
    join("player");
    follow(ends.player);
    await vi.waitFor(() => expect(useSharedMapStore.getState().map?.metadata.name).toBe("Keep"), WAIT);
    expect(taken).toHaveBeenCalledTimes(1);

    host.getState().modifyTerrain(0, 0, 2);
    join("another");
    expect(taken).toHaveBeenCalledTimes(2);
    useP2PStore.setState((s) => ({ peers: s.peers.filter((p) => p.id !== "another") }));
    expect(taken).toHaveBeenCalledTimes(2);

    // Without a view there is no map to share, and nothing is packed.
    host.getState().modifyTerrain(0, 0, 2);
    host.setState({ scene: null });
    join("late");
    expect(taken).toHaveBeenCalledTimes(2);
  });

  it("tells the game master once when the map cannot be packed, whether packed ahead or when asked", async () => {
    vi.stubGlobal(
      "CompressionStream",
      class {
        constructor() {
          throw new Error("no gzip here");
        }
      },
    );
    stops.push(() => vi.unstubAllGlobals());
    const ends = pair();
    const host = await hostedMap(ends);
    stops.push(installHostSync(ends.host, host));
    const notice = "The map could not be sent to the players: Error: no gzip here";
    await vi.waitFor(() => expect(host.getState().worldNotice).toBe(notice), WAIT);

    host.getState().dismissWorldNotice();
    follow(ends.player);
    await vi.waitFor(() => expect(ends.host.sent.map((m) => m.type)).toContain("mundus:map-data"), WAIT);
    await ends.host.sending;
    // The same version is not told again; the player is sent no map it could read.
    expect(host.getState().worldNotice).toBeNull();
    expect(useSharedMapStore.getState().map).toBeNull();

    host.getState().modifyTerrain(0, 0, 2);
    useP2PStore.setState({ peers: [{ id: "player", name: "player", role: "client" }] });
    stops.push(() => useP2PStore.setState({ peers: [] }));
    await vi.waitFor(() => expect(host.getState().worldNotice).toBe(notice), WAIT);
  });
});
