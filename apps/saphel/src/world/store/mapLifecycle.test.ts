// The open map through the paths between screens, against a real folder: a
// view that goes and comes back, a file that cannot be read, a campaign
// change. After each the file holds exactly what it should, byte for byte.
import { promises as fsp } from "node:fs";
import * as nodePath from "node:path";
import { Scene } from "three";
import { describe, expect, it, vi } from "vitest";
import { buildMapDocument } from "../maps/mapContents";
import { mapFilePath } from "../maps/mapFiles";
import { mapHomeForEachTest, sculptedProp } from "../testing/mapFolder";
import { addSquare, sceneOnlyStore, type WorldStore } from "../testing/worldFixture";

const home = mapHomeForEachTest("map-lifecycle-");

/** A campaign with a sculpted, painted map holding two props, written to its file. */
async function campaignWithMap(): Promise<{ store: WorldStore; path: string }> {
  const store = sceneOnlyStore();
  store.setState({ initialized: true });
  await store.getState().setFabulaPath(nodePath.join(home.path, "first"));
  await store.getState().newMap("Vale");
  addSquare(store, 0, 1);
  const s = store.getState();
  s.modifyTerrain(5, 5, 3);
  s.paintTerrain(12, 12, "#aa3311");
  s.placeFabrica(sculptedProp("Tower"), { x: 2, y: 0, z: 3 }, true);
  s.placeFabrica(sculptedProp("Hut"), { x: 8, y: 0, z: 9 }, true);
  await s.flushPendingSave();
  return { store, path: mapFilePath(s.fabulaPath!, s.currentMap!.id) };
}

/** What the screen does when its view goes and a new one starts: bare tile (0, 0) first. */
function leaveAndStartAgain(store: WorldStore): void {
  store.getState().dispose();
  store.setState({ scene: new Scene(), initialized: true });
  store.getState().addTile(0, 0);
}

/** The grids and props of the file, the props without their instance ids (new on every load). */
function fileContents(text: string) {
  const document = JSON.parse(text) as { tiles: unknown[]; fabricae: { id: string }[] };
  return { tiles: document.tiles, fabricae: document.fabricae.map(({ id: _id, ...rest }) => rest) };
}

function shownContents(store: WorldStore) {
  const document = buildMapDocument(store.getState())!;
  return fileContents(JSON.stringify(document));
}

describe("the open map between screens", () => {
  it("a view that goes and comes back writes nothing and shows what the file holds", async () => {
    const { store, path } = await campaignWithMap();
    const before = await fsp.readFile(path, "utf8");
    const id = store.getState().currentMap!.id;
    vi.useFakeTimers();
    leaveAndStartAgain(store);
    // The bare tile of the new view is not the map: long past the save delay, nothing is written.
    await vi.advanceTimersByTimeAsync(5000);
    vi.useRealTimers();
    expect(await fsp.readFile(path, "utf8")).toBe(before);
    await store.getState().loadMapById(id);
    expect(store.getState().mapStatus).toBe("open");
    expect(shownContents(store)).toEqual(fileContents(before));
    await store.getState().flushPendingSave();
    expect(await fsp.readFile(path, "utf8")).toBe(before);
  });

  it("an edit made just before the view goes is in the file the next view reads", async () => {
    const { store, path } = await campaignWithMap();
    store.getState().modifyTerrain(15, 15, 2);
    const edited = shownContents(store);
    leaveAndStartAgain(store);
    // The reopen waits for the write the view started as it went.
    await store.getState().loadMapById(JSON.parse(await fsp.readFile(path, "utf8")).metadata.id);
    expect(shownContents(store)).toEqual(edited);
    expect(fileContents(await fsp.readFile(path, "utf8"))).toEqual(edited);
  });

  it.each([
    { name: "not JSON", damage: (text: string) => text.slice(0, text.length / 2) },
    {
      name: "a tile list that is not a list",
      damage: (text: string) => text.replace('"tiles": [', '"tiles": {"x": ['),
    },
  ])("a map whose file is broken ($name) opens nowhere and is never written over", async ({ damage }) => {
    const { store, path } = await campaignWithMap();
    const id = store.getState().currentMap!.id;
    leaveAndStartAgain(store);
    const broken = damage(await fsp.readFile(path, "utf8"));
    await fsp.writeFile(path, broken);
    await store.getState().loadMapById(id);
    const state = store.getState();
    expect(state.mapStatus).toBe("failed");
    expect(state.currentMap).toBeNull();
    // The failure names the file that could not be opened.
    expect(state.mapError).toMatch(new RegExp(`^Could not open the map (.*/)?maps/${id}\\.mundus: `));
    vi.useFakeTimers();
    state.modifyTerrain(0, 0, 4);
    state.placeFabrica(sculptedProp("Late"), { x: 0, y: 0, z: 0 }, true);
    await state.saveCurrentMap();
    await vi.advanceTimersByTimeAsync(5000);
    vi.useRealTimers();
    expect(await fsp.readFile(path, "utf8")).toBe(broken);
  });

  it("a campaign change writes the pending edit into the map's own campaign, then closes it", async () => {
    const { store, path } = await campaignWithMap();
    const id = store.getState().currentMap!.id;
    store.getState().modifyTerrain(15, 15, 2);
    const edited = shownContents(store);
    const second = nodePath.join(home.path, "second");
    await store.getState().setFabulaPath(second);
    expect(fileContents(await fsp.readFile(path, "utf8"))).toEqual(edited);
    const state = store.getState();
    expect(state.currentMap).toBeNull();
    expect(state.mapStatus).toBe("closed");
    expect(state.mapList).toEqual([]);
    // Edits now belong to no map: nothing lands in either campaign.
    const written = await fsp.readFile(path, "utf8");
    vi.useFakeTimers();
    state.modifyTerrain(0, 0, 4);
    await vi.advanceTimersByTimeAsync(5000);
    vi.useRealTimers();
    expect(await fsp.readFile(path, "utf8")).toBe(written);
    await expect(fsp.stat(mapFilePath(second, id))).rejects.toThrow();
  });
});
