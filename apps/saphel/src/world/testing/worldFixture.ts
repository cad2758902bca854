// A world store with a scene but no renderer, for tests and benchmarks that
// exercise the terrain and its tools without WebGL.
import { PerspectiveCamera, Scene } from "three";
import { capturedTile } from "../maps/mapContents";
import type { CheckedMap } from "../maps/mapShape";
import { tileToRecord } from "../maps/tileRecords";
import { createMundusStore } from "../store/useMundusStore";
import { TILE_POINTS } from "../terrain/tileConstants";
import { pointIndex, type TerrainTile } from "../terrain/tileGrid";

export type WorldStore = ReturnType<typeof createMundusStore>;

/** A store whose scene exists (so tiles can be made) with the camera looking down from (0, 40, 0.001). */
export function sceneOnlyStore(): WorldStore {
  const store = createMundusStore();
  const camera = new PerspectiveCamera(60, 4 / 3, 0.1, 1000);
  camera.position.set(0, 40, 0.001);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
  const container = {
    getBoundingClientRect: () => ({ left: 0, top: 0, width: 800, height: 600, right: 800, bottom: 600 }),
  } as unknown as HTMLElement;
  // A flat grid: the draped one is 160,000 segments that these checks never look at.
  store.setState({ scene: new Scene(), camera, container, gridOverlay: false });
  return store;
}

/** Opens an (unsaved) map in the store, as props are placed only on an open map. */
export function openTestMap(store: WorldStore, name = "Test map"): void {
  store.setState({ currentMap: { id: `map-${name}`, name, createdAt: "", updatedAt: "", version: 1, metrica: 1 } });
}

/** Adds every tile of the square [from, to] × [from, to] of tile coordinates. */
export function addSquare(store: WorldStore, from: number, to: number): void {
  for (let z = from; z <= to; z++) for (let x = from; x <= to; x++) store.getState().addTile(x, z);
}

export function tileAt(store: WorldStore, x: number, z: number): TerrainTile {
  const tile = store.getState().tiles.get(`${x},${z}`);
  if (!tile) throw new Error(`no tile ${x},${z}`);
  return tile;
}

/** Sets every height of a tile from a function of the point's world position. */
export function shapeTile(tile: TerrainTile, height: (x: number, z: number) => number): void {
  for (let r = 0; r < TILE_POINTS; r++) {
    for (let c = 0; c < TILE_POINTS; c++) {
      const x = 20 * tile.x - 10 + c * 0.625;
      const z = 20 * tile.z - 10 + r * 0.625;
      tile.heights[pointIndex(c, r)] = height(x, z);
    }
  }
}

/** A checked map with its tiles' grids as the lists the JSON form holds, however it came. */
export function gridsAsLists(map: CheckedMap): CheckedMap {
  const { grids, ...rest } = map;
  if (!grids) return map;
  return { ...rest, tiles: map.tiles.map((_, i) => tileToRecord(capturedTile({ tiles: map.tiles, grids }, i))) };
}
