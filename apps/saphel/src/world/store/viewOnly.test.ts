// A map this user only views: every change a control can ask of the world
// store is refused with its reason and leaves the map, the files and the
// session as they were; the host's own changes still pass.
import { Mesh, BufferGeometry } from "three";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFabricaRecord } from "../../props/fabricaRecord";
import { buildMapDocument } from "../maps/mapContents";
import { openTestMap, sceneOnlyStore, type WorldStore } from "../testing/worldFixture";
import type { MundusState } from "./mundusState";
import { asHostChange, JOINED_REASON, PEER_COPY_REASON } from "./viewOnly";

vi.mock("../maps/mapFiles", () => ({
  listMaps: vi.fn(async () => []),
  readMap: vi.fn(async () => null),
  writeMap: vi.fn(async () => {}),
  deleteMapFile: vi.fn(async () => {}),
}));

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

type Status = "hosting" | "joined" | "disconnected";

/** A world with a map, a placed prop, a sketch object and a terrain stroke to undo; `sent` gathers what it sends. */
function worldWithMap(): { store: WorldStore; prop: string; object: string; sent: string[]; status: { now: Status } } {
  const sent: string[] = [];
  const status: { now: Status } = { now: "disconnected" };
  const store = sceneOnlyStore();
  store.setState({ _session: { status: () => status.now, send: (type) => sent.push(type) }, fabulaPath: "/w/c" });
  openTestMap(store);
  store.getState().addTile(0, 0);
  store.getState()._beginStroke();
  store.getState().modifyTerrain(0, 0, 1);
  store.getState().pushHistory();
  const prop = store.getState().placeFabrica(createFabricaRecord("sculpted-object"), { x: 1, y: 0, z: 1 }, true);
  const object = store.getState().addObject({
    type: "teddy",
    position: { x: 0, y: 0, z: 0 },
    rotation: { x: 0, y: 0, z: 0 },
    scale: { x: 1, y: 1, z: 1 },
    mesh: new Mesh(new BufferGeometry()),
    color: "#ffffff",
    sketchPoints: [],
  });
  store.getState().selectFabrica(prop);
  return { store, prop, object, sent, status };
}

const pointer = { button: 0, buttons: 1, clientX: 400, clientY: 300 };

/** What each control asks, and the words its refusal starts with. */
const EDITS: [string, (store: WorldStore, ids: { prop: string; object: string }) => unknown][] = [
  [
    "Placing a prop",
    (store) => store.getState().placeFabrica(createFabricaRecord("paper-object"), { x: 0, y: 0, z: 0 }, true),
  ],
  ["Deleting a prop", (store, { prop }) => store.getState().removeFabrica(prop)],
  ["Moving a prop", (store, { prop }) => store.getState().updateFabricaTransform(prop, { x: 5, y: 0, z: 5 })],
  [
    "Turning a prop",
    (store, { prop }) => store.getState().updateFabricaTransform(prop, undefined, { x: 0, y: 1, z: 0 }),
  ],
  ["Scaling a prop", (store, { prop }) => store.getState().updateFabricaTransform(prop, undefined, undefined, 2)],
  ["Changing a prop's opacity", (store, { prop }) => store.getState().updateFabricaProperties(prop, { opacity: 0.5 })],
  [
    "Changing a prop's gravity",
    (store, { prop }) => store.getState().updateFabricaProperties(prop, { gravityEnabled: true }),
  ],
  ["Transforming a prop", (store) => store.getState().setWorldTransformMode("move")],
  ["Deleting a sketch object", (store, { object }) => store.getState().removeObject(object)],
  ["Undoing a terrain change", (store) => store.getState().undo()],
  ["Changing the map's scale", (store) => store.getState().setMetrica(7)],
  ["Forge", (store) => store.getState().setMode("forge")],
  [
    "Sculpting",
    (store) => {
      // A brush chosen before the session began.
      store.setState({ activeTool: "sculpe" });
      store.getState().handlePointerDown(pointer);
      store.getState().handlePointerUp(pointer);
    },
  ],
];

/** Everything the refusals must leave as it was. */
function picture(store: WorldStore) {
  const s = store.getState();
  return {
    document: JSON.stringify(buildMapDocument(s)),
    metrica: s.metrica,
    mode: s.mode,
    gizmoMode: s.worldTransformMode,
    props: s.fabricae.size,
    objects: s.objects.size,
    history: s.historyStack.length,
    saving: s.mapDirty,
  };
}

describe("a map this user only views", () => {
  it.each(EDITS)("%s is refused, with the reason, while joined", (what, edit) => {
    const { store, prop, object, sent, status } = worldWithMap();
    store.getState().setMode("ludarium");
    status.now = "joined";
    const before = picture(store);
    const seq = store.getState().worldRefusal?.seq ?? 0;
    edit(store, { prop, object });
    expect(picture(store)).toEqual(before);
    expect(sent).toEqual([]);
    expect(store.getState().worldRefusal).toEqual({ text: `${what} refused: ${JOINED_REASON}.`, seq: seq + 1 });
  });

  it.each(EDITS)("%s is refused on the host's map kept after the session", (what, edit) => {
    const { store, prop, object, status } = worldWithMap();
    store.getState().setMode("ludarium");
    store.setState({ _mapFromPeer: true });
    status.now = "disconnected";
    const before = picture(store);
    edit(store, { prop, object });
    expect(picture(store)).toEqual(before);
    expect(store.getState().worldRefusal?.text).toBe(`${what} refused: ${PEER_COPY_REASON}.`);
  });

  it("the host's own changes pass while joined; selecting for a look is no change", () => {
    const { store, prop, status } = worldWithMap();
    status.now = "joined";
    store.getState().selectFabrica(null);
    store.getState().selectFabrica(prop);
    expect(store.getState().selectedFabricaId).toBe(prop);
    asHostChange(() => {
      store.getState().updateFabricaTransform(prop, { x: 9, y: 0, z: 9 });
      store.getState().removeFabrica(prop);
    });
    expect(store.getState().fabricae.has(prop)).toBe(false);
    expect(store.getState().worldRefusal).toBeNull();
    // A joined player's store never saves, whatever changed.
    expect(store.getState().mapDirty).toBe(false);
  });

  it.each([
    ["Making a map", (s: MundusState) => s.newMap("Other")],
    ["Opening one of your maps", (s: MundusState) => s.loadMapById("m2")],
    ["Renaming a map", (s: MundusState) => s.renameMap("Other")],
    ["Deleting a map", (s: MundusState) => s.deleteCurrentMap()],
  ])("%s is refused while joined, and allowed again once the session is left", async (what, act) => {
    const { store, status } = worldWithMap();
    status.now = "joined";
    const before = picture(store);
    await act(store.getState());
    expect(picture(store)).toEqual(before);
    expect(store.getState().currentMap?.name).toBe("Test map");
    expect(store.getState().worldRefusal?.text).toBe(`${what} refused: ${JOINED_REASON}.`);
    expect(store.getState().mapChangeRefused("Opening the map menu")).toBe(true);
    status.now = "disconnected";
    store.getState().dismissRefusal();
    expect(store.getState().mapChangeRefused("Opening the map menu")).toBe(false);
    expect(store.getState().worldRefusal).toBeNull();
  });

  it("nothing is placed, sent or saved without an open map, and the game master is told why", () => {
    const sent: string[] = [];
    const store = sceneOnlyStore();
    store.setState({ _session: { status: () => "hosting", send: (type) => sent.push(type) } });
    expect(store.getState().placeFabrica(createFabricaRecord("paper-meeple"), { x: 0, y: 0, z: 0 }, true)).toBe("");
    expect(store.getState().fabricae.size).toBe(0);
    expect(sent).toEqual([]);
    expect(store.getState().worldRefusal?.text).toBe("Placing refused: no map is open. Open or create a map first.");
    // Nor is anything about a prop sent while no map is open.
    store.getState().broadcastWhileHosting("mundus:fabrica-removed", { id: "x" });
    expect(sent).toEqual([]);
  });
});
