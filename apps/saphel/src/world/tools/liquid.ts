// Pouring and draining water under the brush. Filling raises a connected
// pool step by step up to the lowest point of its rim (the lip) and spreads
// into a quarter of the low ground around it each step; on flat ground it
// lays a thin film. Draining lowers the connected body, or clears shallow
// water at once. Levels live in the tiles' waterLevels (−∞ = dry).
import { srgbHexToLinearPacked } from "../terrain/colour";
import { TILE_CELLS, TILE_POINTS } from "../terrain/tileConstants";
import type { TerrainTile, TileMap } from "../terrain/tileGrid";
import { forEachBrushPoint } from "./brush";
import { coincidentPoints, pointOf, walkPoints, type GridPoint, type PointList } from "./pointWalk";
import type { BrushSettings } from "./sculpt";

export interface LiquidSettings extends BrushSettings {
  liquidMode: "fill" | "remove";
  liquidColor: string;
}

const FILM = 0.05;

const height = (p: GridPoint) => p.tile.heights[p.index];
const level = (p: GridPoint) => p.tile.waterLevels[p.index];
const hasWater = (p: GridPoint) => level(p) > -Infinity;
const wetAbove = (p: GridPoint) => level(p) > height(p);

function pointsUnderBrush(tiles: TileMap, x: number, z: number, size: number): GridPoint[] {
  const out: GridPoint[] = [];
  forEachBrushPoint(tiles, x, z, size, (tile, index, _w, column, row) => {
    if (tile.mesh) out.push({ tile, index, column, row });
  });
  return out;
}

/** One application of the liquid tool; returns the tiles whose water changed (empty: nothing happened). */
export function applyLiquid(tiles: TileMap, x: number, z: number, settings: LiquidSettings): Set<TerrainTile> {
  const under = pointsUnderBrush(tiles, x, z, settings.brushSize);
  const changed = new Set<TerrainTile>();
  let lastTile: TerrainTile | null = null;
  const first = (tile: TerrainTile) => {
    // Writes come in runs on one tile: only a new tile is looked up.
    if (tile === lastTile) return;
    lastTile = tile;
    if (changed.has(tile)) return;
    settings.touch?.(tile);
    changed.add(tile);
  };
  const write: Writer = {
    level(p, value) {
      first(p.tile);
      p.tile.waterLevels[p.index] = value;
    },
    levelAt(tile, index, value) {
      first(tile);
      tile.waterLevels[index] = value;
    },
    colour(p, value) {
      first(p.tile);
      p.tile.waterColors[p.index] = value;
    },
  };
  if (settings.liquidMode === "remove") drain(tiles, under, settings, write);
  else fill(tiles, under, settings, write);
  return changed;
}

/** Every write of the liquid tool goes through here, so undo sees the tile first. */
interface Writer {
  level(p: GridPoint, value: number): void;
  levelAt(tile: TerrainTile, index: number, value: number): void;
  colour(p: GridPoint, value: number): void;
}

function drain(tiles: TileMap, under: GridPoint[], { brushStrength }: BrushSettings, write: Writer): void {
  const wet = under.filter(wetAbove);
  if (wet.length === 0) return;
  const deepest = Math.max(...wet.map((p) => level(p) - height(p)));
  if (deepest < 0.2) {
    for (const p of wet) {
      write.level(p, -Infinity);
      for (const twin of coincidentPoints(tiles, p)) write.level(twin, -Infinity);
    }
    return;
  }
  let top = -Infinity;
  let start: GridPoint | null = null;
  for (const p of under) {
    if (!hasWater(p)) continue;
    top = Math.max(top, level(p));
    if (!start || height(p) < height(start)) start = p;
  }
  if (!start) return;
  const next = Math.max(height(start), top - brushStrength * 0.1);
  const body = walkPoints(tiles, start, (tile, i) => (tile.waterLevels[i] > -Infinity ? "expand" : "skip"));
  const { tiles: bodyTiles, indices } = body.expanded;
  for (let k = 0; k < indices.length; k++) {
    const tile = bodyTiles[k];
    const index = indices[k];
    const value = tile.heights[index] < next ? next : -Infinity;
    if (onTileEdge(index)) {
      const p = pointOf(body.expanded, k);
      write.level(p, value);
      for (const twin of coincidentPoints(tiles, p)) write.level(twin, value);
    } else {
      write.levelAt(tile, index, value);
    }
  }
}

/** Whether a point lies on its tile's border, where neighbouring tiles hold the same point. */
function onTileEdge(index: number): boolean {
  const column = index % TILE_POINTS;
  const row = (index - column) / TILE_POINTS;
  return column === 0 || row === 0 || column === TILE_CELLS || row === TILE_CELLS;
}

const wetAboveAt = (tile: TerrainTile, i: number) => tile.waterLevels[i] > tile.heights[i];

/** Every point of a list as a grid point, one at a time. */
function* each(list: PointList, count = list.indices.length): Generator<GridPoint> {
  for (let k = 0; k < Math.min(count, list.indices.length); k++) yield pointOf(list, k);
}

function fill(tiles: TileMap, under: GridPoint[], settings: LiquidSettings, write: Writer): void {
  if (under.length === 0) return;
  let start = under[0];
  let lowest = Infinity;
  let highest = -Infinity;
  for (const p of under) {
    const h = height(p);
    if (h < height(start)) start = p;
    lowest = Math.min(lowest, h);
    highest = Math.max(highest, h);
  }
  const current = hasWater(start) ? level(start) : height(start);
  const rise = settings.brushStrength * 0.05;
  const colour = srgbHexToLinearPacked(settings.liquidColor);

  const film = (points: GridPoint[]) => {
    for (const p of points) {
      if (hasWater(p) && level(p) >= height(p) + FILM) continue;
      if (!hasWater(p)) write.colour(p, colour);
      write.level(p, height(p) + FILM);
    }
  };

  if (highest - lowest < 0.3) return film(under);

  // The pool: water above ground or ground at or below the current level.
  const basin = walkPoints(tiles, start, (tile, i) =>
    wetAboveAt(tile, i) || tile.heights[i] <= current ? "expand" : "note",
  );
  if (basin.noted.indices.length === 0) return film([start]);
  let lip = Infinity;
  basin.noted.indices.forEach((i, k) => (lip = Math.min(lip, basin.noted.tiles[k].heights[i])));
  const next = Math.min(current + rise, lip);

  // The body already under water, and the dry ground below the new level around it.
  const spread = walkPoints(tiles, start, (tile, i) =>
    wetAboveAt(tile, i) ? "expand" : tile.heights[i] < next ? "note" : "skip",
  );
  const take = Math.max(1, Math.floor(0.25 * spread.noted.indices.length));
  for (const p of [...each(spread.expanded), ...each(spread.noted, take)]) {
    if (!wetAbove(p)) write.colour(p, colour);
    const value = height(p) < lip ? next : height(p) + FILM;
    write.level(p, value);
    for (const twin of coincidentPoints(tiles, p)) {
      if (value <= height(twin)) continue;
      if (!hasWater(twin)) write.colour(twin, colour);
      write.level(twin, value);
    }
  }
}
