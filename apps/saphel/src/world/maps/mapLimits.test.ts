// Every limit that reading a map applies is applied where the thing is made:
// a map built up to each limit saves, opens again whole, and refuses one more
// with the message the user sees. Built through the store, written to and
// read from a real folder (tiles, whose meshes are costly, by the two halves
// of that promise).
import * as nodePath from "node:path";
import { BoxGeometry, Mesh, MeshStandardMaterial } from "three";
import { describe, expect, it } from "vitest";
import { createFabricaRecord } from "../../props/fabricaRecord";
import { mapHomeForEachTest } from "../testing/mapFolder";
import { openTestMap, sceneOnlyStore, type WorldStore } from "../testing/worldFixture";
import { LIMIT_MESSAGES } from "./mapLimits";
import { checkMapDocument, MAP_LIMITS, MapShapeError } from "./mapShape";

const home = mapHomeForEachTest("map-limits-");

async function campaignStore(): Promise<WorldStore> {
  const store = sceneOnlyStore();
  store.setState({ initialized: true });
  await store.getState().setFabulaPath(nodePath.join(home.path, "campaign"));
  return store;
}

/** A paper prop without pictures: cheap to build a thousand of. */
function paperProp(name = "Marker") {
  const record = createFabricaRecord("paper-object");
  record.name = name;
  return record;
}

function sketchObject(store: WorldStore): string {
  return store.getState().addObject({
    type: "teddy",
    position: { x: 0, y: 0, z: 0 },
    rotation: { x: 0, y: 0, z: 0 },
    scale: { x: 1, y: 1, z: 1 },
    mesh: new Mesh(new BoxGeometry(), new MeshStandardMaterial()),
    color: "#884422",
    sketchPoints: [
      { x: 0, y: 0 },
      { x: 1, y: 0 },
      { x: 0, y: 1 },
    ],
  });
}

/** Counts of the open map, those kept aside from the file included. */
function counts(store: WorldStore) {
  const s = store.getState();
  return {
    tiles: s.tiles.size,
    fabricae: s.fabricae.size + s._keptFabricae.length,
    objects: s.objects.size + s._keptObjects.length,
  };
}

describe("a map built to each limit", () => {
  it.each([
    {
      what: "props",
      fill: (store: WorldStore) => {
        for (let i = 1; i < MAP_LIMITS.fabricae; i++)
          store.getState().placeFabrica(paperProp(), { x: i % 50, y: 0, z: Math.floor(i / 50) }, true);
      },
      oneMore: (store: WorldStore) => store.getState().placeFabrica(paperProp(), { x: 0, y: 0, z: 0 }, true),
      full: { fabricae: MAP_LIMITS.fabricae },
      message: LIMIT_MESSAGES.fabricae,
    },
    {
      what: "sketch objects",
      fill: (store: WorldStore) => {
        for (let i = 1; i < MAP_LIMITS.objects; i++) sketchObject(store);
      },
      oneMore: (store: WorldStore) => sketchObject(store),
      full: { objects: MAP_LIMITS.objects },
      message: LIMIT_MESSAGES.objects,
    },
  ])(
    "$what: saves, opens again whole, and refuses one more",
    async ({ fill, oneMore, full, message }) => {
      const store = await campaignStore();
      await store.getState().newMap("Full");
      // The map's own first tile, prop or object, then the rest up to the limit.
      store.getState().placeFabrica(paperProp(), { x: 0, y: 0, z: 0 }, true);
      sketchObject(store);
      fill(store);
      expect(counts(store)).toMatchObject(full);
      expect(store.getState().worldNotice).toBeNull();
      oneMore(store);
      expect(counts(store)).toMatchObject(full);
      expect(store.getState().worldNotice).toBe(message);
      store.getState().dismissWorldNotice();
      await store.getState().flushPendingSave();

      const reader = await campaignStore();
      await reader.getState().loadMapById(store.getState().currentMap!.id);
      expect(reader.getState().mapStatus).toBe("open");
      expect(reader.getState().mapError).toBeNull();
      expect(counts(reader)).toMatchObject(full);
      oneMore(reader);
      expect(counts(reader)).toMatchObject(full);
      expect(reader.getState().worldNotice).toBe(message);
    },
    120_000,
  );

  it("tiles: reading takes a map of the most tiles, and the map refuses one more with the message", () => {
    // Building 1024 tiles through the store is minutes of meshes on a busy machine: the two
    // halves of the promise are checked apart, on the same numbers.
    const side = Math.sqrt(MAP_LIMITS.tiles);
    const tiles = Array.from({ length: MAP_LIMITS.tiles }, (_, i) => ({
      x: (i % side) - side / 2,
      z: Math.floor(i / side) - side / 2,
      heights: [],
    }));
    const metadata = { id: "m", name: "Full", createdAt: "", updatedAt: "", version: 1, metrica: 1 };
    expect(checkMapDocument({ metadata, tiles, objects: [], fabricae: [] }).tiles).toHaveLength(MAP_LIMITS.tiles);
    expect(() => checkMapDocument({ metadata, tiles: [...tiles, { x: 99, z: 99, heights: [] }] })).toThrow(
      MapShapeError,
    );

    const store = sceneOnlyStore();
    store.getState().addTile(0, 0);
    const only = store.getState().tiles.get("0,0")!;
    // As many tiles as a map holds (the same tile object stands in for the others).
    const full = new Map(tiles.map((t) => [`${t.x},${t.z}`, only]));
    store.setState({ tiles: full });
    store.getState().addTile(side, side);
    expect(store.getState().tiles.size).toBe(MAP_LIMITS.tiles);
    expect(store.getState().worldNotice).toBe(LIMIT_MESSAGES.tiles);
    store.getState().dismissWorldNotice();
    store.getState().addTile(MAP_LIMITS.tileCoordinate + 1, 0);
    expect(store.getState().worldNotice).toBe(LIMIT_MESSAGES.tileReach);
  });

  it("a map name of the longest length opens again; a longer one is refused with the message", async () => {
    const store = await campaignStore();
    const longest = "n".repeat(MAP_LIMITS.text);
    await store.getState().newMap(longest);
    await expect(store.getState().newMap(`${longest}x`)).rejects.toThrow(LIMIT_MESSAGES.mapName);
    await expect(store.getState().renameMap(`${longest}y`)).rejects.toThrow(LIMIT_MESSAGES.mapName);
    const reader = await campaignStore();
    await reader.getState().loadMapById(store.getState().currentMap!.id);
    expect(reader.getState().currentMap?.name).toBe(longest);
  });

  it.each([
    { what: "a position beyond the world's reach", move: [{ x: MAP_LIMITS.coordinate + 1, y: 0, z: 0 }, undefined] },
    { what: "a scale above the largest", move: [undefined, MAP_LIMITS.scale * 2] },
    { what: "a scale of 0", move: [undefined, 0] },
  ] as const)("moving a prop to $what is refused and the prop stays where it was", ({ move }) => {
    const store = sceneOnlyStore();
    openTestMap(store);
    const id = store.getState().placeFabrica(paperProp(), { x: 1, y: 2, z: 3 }, true);
    store.getState().updateFabricaTransform(id, move[0], undefined, move[1]);
    const entry = store.getState().fabricae.get(id)!;
    expect(entry.position).toEqual({ x: 1, y: 2, z: 3 });
    expect(entry.scale).toBe(1);
    expect(store.getState().worldNotice).not.toBeNull();
  });

  it("a prop whose name is longer than a map keeps is refused with the message", () => {
    const store = sceneOnlyStore();
    openTestMap(store);
    const id = store.getState().placeFabrica(paperProp("p".repeat(MAP_LIMITS.text + 1)), { x: 0, y: 0, z: 0 }, true);
    expect(id).toBe("");
    expect(store.getState().fabricae.size).toBe(0);
    expect(store.getState().worldNotice).toBe(LIMIT_MESSAGES.propName);
  });
});
