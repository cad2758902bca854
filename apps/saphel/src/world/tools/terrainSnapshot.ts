// Undo entries of the terrain tools. An entry holds copies of the four grids
// of only the tiles a stroke changed, taken the first time the stroke
// touches each tile, so a stroke costs memory in proportion to what it
// changed rather than to the size of the map.
import type { TileGrids, TileMap } from "../terrain/tileGrid";
import { tileKey } from "../terrain/tileGrid";

export interface TerrainSnapshot {
  tiles: Map<string, TileGrids>;
  timestamp: number;
}

export const HISTORY_LIMIT = 50;

export function copyGrids(grids: TileGrids): TileGrids {
  return {
    heights: grids.heights.slice(),
    colors: grids.colors.slice(),
    waterLevels: grids.waterLevels.slice(),
    waterColors: grids.waterColors.slice(),
  };
}

export function emptySnapshot(): TerrainSnapshot {
  return { tiles: new Map(), timestamp: Date.now() };
}

/** Keeps the grids of a tile as they were before its first change in this snapshot. */
export function keepBeforeChange(snapshot: TerrainSnapshot, tile: TileGrids & { x: number; z: number }): void {
  const key = tileKey(tile.x, tile.z);
  if (!snapshot.tiles.has(key)) snapshot.tiles.set(key, copyGrids(tile));
}

/** The current grids of the tiles named by an entry (for the opposite stack). */
export function snapshotOfSameTiles(tiles: TileMap, entry: TerrainSnapshot): TerrainSnapshot {
  const out = emptySnapshot();
  for (const key of entry.tiles.keys()) {
    const tile = tiles.get(key);
    if (tile) out.tiles.set(key, copyGrids(tile));
  }
  return out;
}

/** Appends an entry, dropping the oldest beyond the limit; returns the new stack. */
export function pushBounded(stack: readonly TerrainSnapshot[], entry: TerrainSnapshot): TerrainSnapshot[] {
  const next = [...stack, entry];
  return next.length > HISTORY_LIMIT ? next.slice(next.length - HISTORY_LIMIT) : next;
}
