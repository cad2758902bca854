import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFabricaRecord } from "../../props/fabricaRecord";
import { envelopeText, SerializedPayload } from "../../sessions/peerMessage";
import { isPackedMapData, readMapData, readPackedMapData } from "./mapMessages";
import { addSquare, gridsAsLists, sceneOnlyStore, type WorldStore } from "../testing/worldFixture";
import { snapshotCache } from "./snapshotCache";

/** The pointer at the screen point under which the camera (looking straight down) sees world (x, z). */
function screenPointOver(store: WorldStore, x: number, z: number) {
  const { camera } = store.getState();
  const p = camera!.position.clone().set(x, 0, z).project(camera!);
  return { clientX: ((p.x + 1) / 2) * 800, clientY: ((1 - p.y) / 2) * 600 };
}

function stroke(store: WorldStore, tool: "sculpe" | "paint" | "liquidum", points: [number, number][]) {
  const s = store.getState();
  s.setTool(tool);
  s.setPaintColor("#8b4513");
  const [first, ...rest] = points;
  s.handlePointerDown({ button: 0, buttons: 1, ...screenPointOver(store, ...first) });
  for (const p of rest) s.handlePointerMove({ button: -1, buttons: 1, ...screenPointOver(store, ...p) });
  s.handlePointerUp({ button: 0, buttons: 0, ...screenPointOver(store, ...(rest.at(-1) ?? first)) });
}

function openMap(): WorldStore {
  const store = sceneOnlyStore();
  store.setState({
    initialized: true,
    currentMap: { id: "m1", name: "Keep", createdAt: "", updatedAt: "", version: 1, metrica: 1 },
  });
  addSquare(store, 0, 1);
  const token = createFabricaRecord("sculpted-object");
  token.name = "Tower";
  store.getState().placeFabrica(token, { x: 2, y: 0, z: 3 }, true);
  return store;
}

const onlyProp = (store: WorldStore) => [...store.getState().fabricae.keys()][0];

// Every kind of change to the open map; after each, a player asking gets the new map.
const changes: [string, (store: WorldStore) => void | Promise<void>, ((store: WorldStore) => void)?][] = [
  [
    "a sculpt stroke",
    (s) =>
      stroke(s, "sculpe", [
        [3, 3],
        [5, 4],
      ]),
  ],
  ["a paint stroke", (s) => stroke(s, "paint", [[3, 3]])],
  ["pouring liquid", (s) => stroke(s, "liquidum", [[3, 3]])],
  ["undoing a stroke", (s) => s.getState().undo(), (s) => stroke(s, "sculpe", [[6, 6]])],
  ["adding a tile", (s) => s.getState().addTile(2, 0)],
  ["removing a tile", (s) => s.getState().removeTile(1, 1)],
  ["changing the scale", (s) => s.getState().setMetrica(2.5)],
  // Renaming writes a new map record (the store's rename also needs the map opened from a file).
  ["renaming the map", (s) => s.setState({ currentMap: { ...s.getState().currentMap!, name: "Tower keep" } })],
  [
    "placing a prop",
    (s) => void s.getState().placeFabrica(createFabricaRecord("paper-object"), { x: 1, y: 0, z: 1 }, true),
  ],
  ["moving a prop", (s) => s.getState().updateFabricaTransform(onlyProp(s), { x: 9, y: 0, z: 9 })],
  ["turning a prop", (s) => s.getState().updateFabricaTransform(onlyProp(s), undefined, { x: 0, y: 1, z: 0 })],
  ["removing a prop", (s) => s.getState().removeFabrica(onlyProp(s))],
];

describe("the map snapshot sent to players", { timeout: 60_000 }, () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(console, "log").mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("is written once for any number of players while the map stays the same", () => {
    const store = openMap();
    const cache = snapshotCache(store);
    const first = cache.current();
    for (let player = 0; player < 8; player++) expect(cache.current()).toBe(first);
    expect(cache.builds).toBe(1);
  });

  it("goes to players packed, and unpacks to the map as it was when asked for", async () => {
    vi.useRealTimers();
    const store = openMap();
    const asked = JSON.stringify(store.getState().mapSnapshot());
    const snapshot = snapshotCache(store).current()!;
    // A change while it is packed is not part of it.
    store.getState().addTile(2, 0);
    const sent = JSON.parse((await snapshot.payload.ready).json) as unknown;
    expect(isPackedMapData(sent)).toBe(true);
    expect(JSON.stringify(sent).length).toBeLessThan(asked.length / 4);
    const map = await readPackedMapData(sent as Record<string, unknown>);
    expect(gridsAsLists(map)).toEqual(readMapData(JSON.parse(asked)));
    expect(map.tiles).toHaveLength(4);
  });

  it.each(changes)("is written anew after %s, holding the change", async (_name, change, before = () => {}) => {
    const store = openMap();
    before(store);
    const cache = snapshotCache(store);
    const earlier = cache.current()!;
    await change(store);
    const after = cache.current()!;
    expect(after).not.toBe(earlier);
    // What a player reads is the map as the store shows it now.
    const read = async (snapshot: typeof after) =>
      gridsAsLists(await readPackedMapData(JSON.parse((await snapshot.payload.ready).json) as Record<string, unknown>));
    const now = readMapData(JSON.parse(JSON.stringify(store.getState().mapSnapshot())));
    expect(await read(after)).toEqual(now);
    expect(await read(earlier)).not.toEqual(now);
    expect(cache.current()).toBe(after);
  });

  it("is nothing without an open map", () => {
    const store = sceneOnlyStore();
    expect(snapshotCache(store).current()).toBeNull();
  });
});

describe("an envelope around a payload written once", () => {
  it.each([
    ["to one peer", "peer-2"],
    ["to every peer", undefined],
  ])("is the text of the same envelope written whole, %s", (_name, to) => {
    const payload = { metadata: { name: "Mörk «keep» \u{1F5FA}" }, tiles: [{ x: 0, heights: [0.1, -2.5e-7] }] };
    const envelope = { type: "mundus:map-data", from: "host-1", payload };
    const whole = JSON.stringify(
      to === undefined ? envelope : { type: envelope.type, from: envelope.from, to, payload },
    );
    const serialized = new SerializedPayload(JSON.stringify(payload));
    const withText =
      to === undefined
        ? { type: envelope.type, from: envelope.from, payload: serialized }
        : { type: envelope.type, from: envelope.from, to, payload: serialized };
    expect(envelopeText(withText)).toBe(whole);
    // Written the ordinary way, it still gives the same text.
    expect(JSON.stringify(withText)).toBe(whole);
  });
});
