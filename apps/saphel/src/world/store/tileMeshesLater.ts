// Tile meshes made a slice at a time: a big map put in place shows the
// ground nearest the camera in its first frame and makes the rest in short
// tasks after it, so the page goes on answering meanwhile (a 1024-tile map's
// meshes take the page's thread for about a second at once). Each tile is
// made from its grids as they are when its turn comes, with the skirts its
// neighbours then leave open, so the map ends up as if made at once. A tile
// taken out of the map, or a map cleared away, before its turn is skipped.
import { TILE_SIZE } from "../terrain/tileConstants";
import { openEdges, tileKey, type TerrainTile } from "../terrain/tileGrid";
import { buildSkirtMesh, buildTerrainMesh, rebuildSkirt } from "../terrain/tileMesh";
import type { MundusGet, MundusSet } from "./mundusState";

/** The page's time one slice of tile meshes may take (at least one tile is made per slice). */
export const TILE_MESH_SLICE_MS = 8;
/**
 * How often the view is asked for a frame while the slices run: each frame
 * draws every tile made so far, so one per slice would take longer than the
 * slices themselves. The first slice and the last are always drawn.
 */
const FRAME_EVERY_MS = 250;

export interface TileMeshesLater {
  /** Queues the tiles' meshes, nearest the camera first, and makes the first slice now. */
  add(tiles: readonly TerrainTile[]): void;
  /** Makes every mesh still waiting, now. */
  finish(): void;
}

export function tileMeshesLater(get: MundusGet, set: MundusSet): TileMeshesLater {
  let queue: TerrainTile[] = [];
  let next = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  /** When the view was last asked for a frame of new tiles (-Infinity: not since the queue started). */
  let drawnAt = -Infinity;

  const waiting = (tile: TerrainTile) => {
    const { scene, tiles } = get();
    return scene !== null && tile.mesh === null && tiles.get(tileKey(tile.x, tile.z)) === tile;
  };

  const make = (tile: TerrainTile) => {
    const { scene, tiles } = get();
    tile.mesh = buildTerrainMesh(tile);
    tile.skirtMesh = buildSkirtMesh(tile);
    scene!.add(tile.mesh, tile.skirtMesh);
    rebuildSkirt(tile, openEdges(tiles, tile.x, tile.z));
  };

  const done = () => {
    if (timer) clearTimeout(timer);
    timer = null;
    queue = [];
    next = 0;
    drawnAt = -Infinity;
    if (get()._tileMeshesWaiting) set({ _tileMeshesWaiting: false });
  };

  /** Makes tiles until the budget is spent (Infinity: all); answers how many it made. */
  const run = (budgetMs: number) => {
    const start = performance.now();
    let made = 0;
    while (next < queue.length && (made === 0 || performance.now() - start < budgetMs)) {
      const tile = queue[next++];
      if (!waiting(tile)) continue;
      make(tile);
      made++;
    }
    const now = performance.now();
    const last = next >= queue.length;
    if (made > 0 && (last || now - drawnAt >= FRAME_EVERY_MS)) {
      drawnAt = now;
      get().requestFrame();
    }
    if (last) done();
  };

  const slice = () => {
    timer = null;
    run(TILE_MESH_SLICE_MS);
    if (next < queue.length) timer = setTimeout(slice, 0);
  };

  return {
    add(tiles) {
      if (tiles.length === 0) return;
      const { controls, camera } = get();
      const focus = controls?.target ?? camera?.position ?? { x: 0, z: 0 };
      const distance = (tile: TerrainTile) => Math.hypot(tile.x * TILE_SIZE - focus.x, tile.z * TILE_SIZE - focus.z);
      queue = [...queue.slice(next), ...tiles].sort((a, b) => distance(a) - distance(b));
      next = 0;
      set({ _tileMeshesWaiting: true });
      if (timer) clearTimeout(timer);
      slice();
    },
    finish() {
      run(Infinity);
    },
  };
}
