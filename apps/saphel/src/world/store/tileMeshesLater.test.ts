// A shared map's tile meshes made nearest the camera first, a slice at a
// time: the map ends up as if made at once, the ground near the camera shows
// first, grids changed before a tile's turn show in its mesh, and a map that
// takes another's place leaves nothing of the first one's meshes behind.
import type { BufferGeometry, Mesh } from "three";
import { afterEach, describe, expect, it, vi } from "vitest";
import { captureMapSnapshot } from "../maps/mapContents";
import type { CheckedMap } from "../maps/mapShape";
import { readSnapshotBytes, snapshotBytes } from "../sync/gridBytes";
import { TILE_MESH_SLICE_MS } from "./tileMeshesLater";
import { applyCheckedMap } from "./mapApply";
import { addSquare, openTestMap, sceneOnlyStore, shapeTile, type WorldStore } from "../testing/worldFixture";

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A map of `from`..`to` square tiles, hilly and painted, as a player reads it from its host. */
function hillyMap(from: number, to: number, name: string): CheckedMap {
  const source = sceneOnlyStore();
  addSquare(source, from, to);
  openTestMap(source, name);
  for (const tile of source.getState().tiles.values()) {
    shapeTile(tile, (x, z) => Math.sin(x * 0.07) * 6 + Math.cos(z * 0.05) * 4 - 8);
    tile.colors.forEach((_, i) => (tile.colors[i] = (tile.x * 7919 + tile.z * 104729 + i) & 0xffffff));
  }
  return readSnapshotBytes(snapshotBytes(captureMapSnapshot(source.getState())!));
}

function put(store: WorldStore, map: CheckedMap, fromPeer: boolean): Promise<void> {
  store.setState({ _mapFromPeer: fromPeer });
  return applyCheckedMap(store.getState, store.setState, map, { keepIds: true });
}

/** Every slice makes two tiles: the page's clock moves on by half a slice each time it is read. */
function twoTilesASlice() {
  let now = 0;
  vi.spyOn(performance, "now").mockImplementation(() => (now += TILE_MESH_SLICE_MS / 2));
}

/** Runs the slices still to come; answers how many ran. */
function runSlices(store: WorldStore): number {
  let slices = 0;
  while (store.getState()._tileMeshesWaiting) {
    vi.advanceTimersToNextTimer();
    slices++;
    if (slices > 10_000) throw new Error("the slices never end");
  }
  return slices;
}

function arraysOf(geometry: BufferGeometry) {
  return {
    ...Object.fromEntries(Object.entries(geometry.attributes).map(([name, a]) => [name, Array.from(a.array)])),
    index: geometry.index ? Array.from(geometry.index.array) : null,
  };
}

/** Each tile's ground and skirt as plain numbers, by tile key. */
function meshesOf(store: WorldStore) {
  return Object.fromEntries(
    [...store.getState().tiles].map(([key, tile]) => [
      key,
      [tile.mesh, tile.skirtMesh].map((mesh: Mesh | null) =>
        mesh ? { at: mesh.position.toArray(), parent: mesh.parent !== null, ...arraysOf(mesh.geometry) } : null,
      ),
    ]),
  );
}

const sceneCount = (store: WorldStore) => store.getState().scene!.children.length;

describe("a shared map's tile meshes, nearest the camera first", () => {
  it("end as the meshes made at once, after slices that each took the page's thread briefly", async () => {
    const map = hillyMap(-4, 4, "Vale");
    const atOnce = sceneOnlyStore();
    await put(atOnce, map, false);
    expect(atOnce.getState()._tileMeshesWaiting).toBe(false);

    vi.useFakeTimers();
    twoTilesASlice();
    const sliced = sceneOnlyStore();
    await put(sliced, map, true);
    const { tiles } = sliced.getState();
    expect(tiles.size).toBe(81);
    // The camera looks down on (0, 0): the tile under it shows in the first frame, the far corners later.
    expect(tiles.get("0,0")!.mesh).not.toBeNull();
    expect(tiles.get("4,4")!.mesh).toBeNull();
    expect(sliced.getState()._tileMeshesWaiting).toBe(true);

    expect(runSlices(sliced)).toBeGreaterThan(30);
    expect(meshesOf(sliced)).toEqual(meshesOf(atOnce));
    expect(sceneCount(sliced)).toBe(sceneCount(atOnce));
  });

  it("makes a waiting tile from its grids as they are when its turn comes", async () => {
    vi.useFakeTimers();
    twoTilesASlice();
    const store = sceneOnlyStore();
    await put(store, hillyMap(-3, 3, "Vale"), true);
    const far = store.getState().tiles.get("3,-3")!;
    expect(far.mesh).toBeNull();
    far.heights.fill(2.5);
    runSlices(store);
    const y = Array.from(far.mesh!.geometry.getAttribute("position").array).filter((_, i) => i % 3 === 1);
    expect(new Set(y)).toEqual(new Set([2.5]));
  });

  it.each([
    ["another shared map", true],
    ["one of the user's own maps", false],
  ])("leaves nothing of the first map once %s takes its place", async (_name, fromPeer) => {
    const second = hillyMap(-2, 1, "Ridge");
    const alone = sceneOnlyStore();
    await put(alone, second, fromPeer);
    alone.getState()._finishTileMeshes();

    vi.useFakeTimers();
    twoTilesASlice();
    const store = sceneOnlyStore();
    await put(store, hillyMap(-4, 4, "Vale"), true);
    const first = [...store.getState().tiles.values()];
    await put(store, second, fromPeer);
    runSlices(store);
    expect(first.every((tile) => tile.mesh === null && tile.skirtMesh === null)).toBe(true);
    expect(meshesOf(store)).toEqual(meshesOf(alone));
    expect(sceneCount(store)).toBe(sceneCount(alone));
  });

  it("makes every waiting mesh at once when asked, and nothing after", async () => {
    vi.useFakeTimers();
    twoTilesASlice();
    const store = sceneOnlyStore();
    await put(store, hillyMap(-3, 3, "Vale"), true);
    store.getState()._finishTileMeshes();
    expect(store.getState()._tileMeshesWaiting).toBe(false);
    expect([...store.getState().tiles.values()].every((tile) => tile.mesh !== null)).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });
});
