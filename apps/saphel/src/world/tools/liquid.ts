// Pouring and draining water under the brush. Filling raises a connected
// pool step by step up to the lowest point of its rim (the lip) and spreads
// into a quarter of the low ground around it each step; on flat ground it
// lays a thin film. Draining lowers the connected body, or clears shallow
// water at once. Levels live in the tiles' waterLevels (−∞ = dry).
import { srgbHexToLinearPacked } from "../terrain/colour";
import type { TerrainTile, TileMap } from "../terrain/tileGrid";
import { forEachBrushPoint } from "./brush";
import { coincidentPoints, neighbours, VisitedPoints, type GridPoint } from "./pointWalk";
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
  const write: Writer = {
    level(p, value) {
      settings.touch?.(p.tile);
      p.tile.waterLevels[p.index] = value;
      changed.add(p.tile);
    },
    colour(p, value) {
      settings.touch?.(p.tile);
      p.tile.waterColors[p.index] = value;
      changed.add(p.tile);
    },
  };
  if (settings.liquidMode === "remove") drain(tiles, under, settings, write);
  else fill(tiles, under, settings, write);
  return changed;
}

/** Every write of the liquid tool goes through here, so undo sees the tile first. */
interface Writer {
  level(p: GridPoint, value: number): void;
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
  const body = walk(tiles, start, (p) => (hasWater(p) ? "expand" : "skip"));
  for (const p of body.expanded) {
    const value = height(p) < next ? next : -Infinity;
    write.level(p, value);
    for (const twin of coincidentPoints(tiles, p)) write.level(twin, value);
  }
}

type Verdict = "expand" | "note" | "skip";

/** Breadth-first walk over the eight neighbours from `start` (always expanded); points are judged once each. */
function walk(tiles: TileMap, start: GridPoint, judge: (p: GridPoint) => Verdict) {
  const visited = new VisitedPoints();
  visited.visit(start);
  const expanded: GridPoint[] = [start];
  const noted: GridPoint[] = [];
  for (let head = 0; head < expanded.length; head++) {
    for (const next of neighbours(tiles, expanded[head])) {
      if (!visited.visit(next)) continue;
      const verdict = judge(next);
      if (verdict === "expand") expanded.push(next);
      else if (verdict === "note") noted.push(next);
    }
  }
  return { expanded, noted };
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
  const basin = walk(tiles, start, (p) => (wetAbove(p) || height(p) <= current ? "expand" : "note"));
  if (basin.noted.length === 0) return film([start]);
  const lip = Math.min(...basin.noted.map(height));
  const next = Math.min(current + rise, lip);

  // The body already under water, and the dry ground below the new level around it.
  const spread = walk(tiles, start, (p) => (wetAbove(p) ? "expand" : height(p) < next ? "note" : "skip"));
  const take = Math.max(1, Math.floor(0.25 * spread.noted.length));
  const points = [...spread.expanded, ...spread.noted.slice(0, take)];
  for (const p of points) {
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
