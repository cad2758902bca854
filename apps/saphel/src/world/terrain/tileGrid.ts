// The in-memory terrain tile: four grids of 33 × 33 points kept as flat typed
// arrays (index = row · 33 + column; row along +z, column along +x) and the
// meshes that show them. A point without water holds negative infinity.
import type { Mesh } from "three";
import { srgbHexToLinearPacked } from "./colour";
import {
  DEFAULT_GROUND_COLOR,
  DEFAULT_WATER_COLOR,
  TILE_CELLS,
  TILE_POINTS,
  TILE_POINT_COUNT,
  TILE_SIZE,
} from "./tileConstants";

export interface TileGrids {
  heights: Float64Array;
  colors: Uint32Array;
  waterLevels: Float64Array;
  waterColors: Uint32Array;
}

export interface TerrainTile extends TileGrids {
  x: number;
  z: number;
  mesh: Mesh | null;
  skirtMesh: Mesh | null;
}

export type TileMap = ReadonlyMap<string, TerrainTile>;

/** Copies every point of one tile's grids into another's. */
export function copyGrids(from: TileGrids, to: TileGrids): void {
  to.heights.set(from.heights);
  to.colors.set(from.colors);
  to.waterLevels.set(from.waterLevels);
  to.waterColors.set(from.waterColors);
}

/** How `_addTiles` gives new tiles their grids: filled one by one, or views of grids of every tile end to end. */
export type TileFill = ((index: number, grids: TileGrids) => void) | TileGrids;

/** The grids of the i-th tile of grids laid end to end, as views into them. */
export function gridsOfPlace(endToEnd: TileGrids, i: number): TileGrids {
  const from = i * TILE_POINT_COUNT;
  const to = from + TILE_POINT_COUNT;
  return {
    heights: endToEnd.heights.subarray(from, to),
    colors: endToEnd.colors.subarray(from, to),
    waterLevels: endToEnd.waterLevels.subarray(from, to),
    waterColors: endToEnd.waterColors.subarray(from, to),
  };
}

export type Side = "north" | "south" | "west" | "east";
export type Edges = Record<Side, boolean>;

export const ALL_EDGES: Edges = { north: true, south: true, west: true, east: true };

/** "x,z" in decimal, e.g. "0,0" or "-1,2". */
export function tileKey(x: number, z: number): string {
  return `${x},${z}`;
}

/** Flat index of grid point (column, row). */
export function pointIndex(column: number, row: number): number {
  return row * TILE_POINTS + column;
}

let defaultGround: number | undefined;
/** The fresh ground colour, "#4a7c4e" in linear light. */
export function defaultGroundColor(): number {
  defaultGround ??= srgbHexToLinearPacked(DEFAULT_GROUND_COLOR);
  return defaultGround;
}

/** The grids of a fresh tile: flat, default ground, dry. */
export function freshGrids(): TileGrids {
  return {
    heights: new Float64Array(TILE_POINT_COUNT),
    colors: new Uint32Array(TILE_POINT_COUNT).fill(defaultGroundColor()),
    waterLevels: new Float64Array(TILE_POINT_COUNT).fill(-Infinity),
    waterColors: new Uint32Array(TILE_POINT_COUNT).fill(DEFAULT_WATER_COLOR),
  };
}

/** Tile coordinates one step across each side. */
export const SIDE_STEP: Record<Side, [number, number]> = {
  north: [0, -1],
  south: [0, 1],
  west: [-1, 0],
  east: [1, 0],
};

/** Which sides of tile (x, z) have no neighbour. */
export function openEdges(tiles: TileMap, x: number, z: number): Edges {
  return {
    north: !tiles.has(tileKey(x, z - 1)),
    south: !tiles.has(tileKey(x, z + 1)),
    west: !tiles.has(tileKey(x - 1, z)),
    east: !tiles.has(tileKey(x + 1, z)),
  };
}

/** Grid indices of one edge of a tile, in order along the edge (columns or rows 0..32). */
export function edgeIndices(side: Side): number[] {
  const out: number[] = [];
  for (let i = 0; i < TILE_POINTS; i++) {
    if (side === "north") out.push(pointIndex(i, 0));
    else if (side === "south") out.push(pointIndex(i, TILE_CELLS));
    else if (side === "west") out.push(pointIndex(0, i));
    else out.push(pointIndex(TILE_CELLS, i));
  }
  return out;
}

const OPPOSITE: Record<Side, Side> = { north: "south", south: "north", west: "east", east: "west" };
export function oppositeSide(side: Side): Side {
  return OPPOSITE[side];
}

/** The 33 heights of the neighbour's edge that faces tile (x, z) on `side`, or null without a neighbour. */
export function neighbourEdgeHeights(tiles: TileMap, x: number, z: number, side: Side): number[] | null {
  const [dx, dz] = SIDE_STEP[side];
  const neighbour = tiles.get(tileKey(x + dx, z + dz));
  if (!neighbour) return null;
  return edgeIndices(oppositeSide(side)).map((i) => neighbour.heights[i]);
}

/** A fresh tile's grids with the edge heights taken from the neighbours already there. */
export function seededGrids(tiles: TileMap, x: number, z: number): TileGrids {
  const grids = freshGrids();
  for (const side of ["north", "south", "west", "east"] as const) {
    const heights = neighbourEdgeHeights(tiles, x, z, side);
    if (!heights) continue;
    edgeIndices(side).forEach((index, i) => {
      grids.heights[index] = heights[i];
    });
  }
  return grids;
}

/** The tile that holds world point (x, z), by the tile squares' lower borders. */
export function tileCoordsAt(x: number, z: number): [number, number] {
  return [Math.floor((x + TILE_SIZE / 2) / TILE_SIZE), Math.floor((z + TILE_SIZE / 2) / TILE_SIZE)];
}

/** Bilinear height inside tile (tx, tz) at u = x + 10, v = z + 10 (positions clamped to the tile). */
function heightInTile(tile: TerrainTile, tx: number, tz: number, u: number, v: number): number {
  const clamp = (n: number) => Math.min(TILE_CELLS, Math.max(0, n));
  const p = clamp(((u - TILE_SIZE * tx) / TILE_SIZE) * TILE_CELLS);
  const q = clamp(((v - TILE_SIZE * tz) / TILE_SIZE) * TILE_CELLS);
  const c0 = Math.floor(p);
  const r0 = Math.floor(q);
  const c1 = Math.min(c0 + 1, TILE_CELLS);
  const r1 = Math.min(r0 + 1, TILE_CELLS);
  const fx = p - c0;
  const fz = q - r0;
  const h = tile.heights;
  const top = h[pointIndex(c0, r0)] * (1 - fx) + h[pointIndex(c1, r0)] * fx;
  const bottom = h[pointIndex(c0, r1)] * (1 - fx) + h[pointIndex(c1, r1)] * fx;
  return top * (1 - fz) + bottom * fz;
}

/** Terrain height at world point (x, z): bilinear between grid points, 0 outside every tile. */
export function terrainHeightAt(tiles: TileMap, x: number, z: number): number {
  const u = x + TILE_SIZE / 2;
  const v = z + TILE_SIZE / 2;
  const tx = Math.floor(u / TILE_SIZE);
  const tz = Math.floor(v / TILE_SIZE);
  const tile = tiles.get(tileKey(tx, tz));
  return tile ? heightInTile(tile, tx, tz, u, v) : 0;
}

/**
 * Heights of the points of a straight line along z (at x = `at`) or along x
 * (at z = `at`), the k-th at `from` + k·`step`, written into `out`: the same
 * values as `terrainHeightAt` at each point, with the fixed coordinate's
 * part of the lookup made once.
 */
export type LineHeights = (alongZ: boolean, at: number, from: number, step: number, out: Float64Array) => void;

/** A height lookup for many points (grid lines, rulers): `terrainHeightAt`, remembering the last tile it found. */
export type HeightSampler = ((x: number, z: number) => number) & { line: LineHeights };

const clampCell = (n: number) => Math.min(TILE_CELLS, Math.max(0, n));

export function heightSampler(tiles: TileMap): HeightSampler {
  let lastX = Number.NaN;
  let lastZ = Number.NaN;
  let last: TerrainTile | undefined;
  const sample = (x: number, z: number) => {
    const u = x + TILE_SIZE / 2;
    const v = z + TILE_SIZE / 2;
    const tx = Math.floor(u / TILE_SIZE);
    const tz = Math.floor(v / TILE_SIZE);
    if (tx !== lastX || tz !== lastZ) {
      lastX = tx;
      lastZ = tz;
      last = tiles.get(tileKey(tx, tz));
    }
    return last ? heightInTile(last, tx, tz, u, v) : 0;
  };
  const line: LineHeights = (alongZ, at, from, step, out) => {
    // The fixed coordinate: its tile and its cell, as heightInTile finds them.
    const fixed = at + TILE_SIZE / 2;
    const tf = Math.floor(fixed / TILE_SIZE);
    const pf = clampCell(((fixed - TILE_SIZE * tf) / TILE_SIZE) * TILE_CELLS);
    const f0 = Math.floor(pf);
    const f1 = Math.min(f0 + 1, TILE_CELLS);
    const ff = pf - f0;
    let lastT = Number.NaN;
    let tile: TerrainTile | undefined;
    for (let k = 0; k < out.length; k++) {
      const v = from + k * step + TILE_SIZE / 2;
      const tv = Math.floor(v / TILE_SIZE);
      if (tv !== lastT) {
        lastT = tv;
        tile = alongZ ? tiles.get(tileKey(tf, tv)) : tiles.get(tileKey(tv, tf));
      }
      if (!tile) {
        out[k] = 0;
        continue;
      }
      const q = clampCell(((v - TILE_SIZE * tv) / TILE_SIZE) * TILE_CELLS);
      const v0 = Math.floor(q);
      const v1 = Math.min(v0 + 1, TILE_CELLS);
      const fv = q - v0;
      const h = tile.heights;
      if (alongZ) {
        // Column fixed, row varying.
        const top = h[v0 * TILE_POINTS + f0] * (1 - ff) + h[v0 * TILE_POINTS + f1] * ff;
        const bottom = h[v1 * TILE_POINTS + f0] * (1 - ff) + h[v1 * TILE_POINTS + f1] * ff;
        out[k] = top * (1 - fv) + bottom * fv;
      } else {
        // Row fixed, column varying.
        const top = h[f0 * TILE_POINTS + v0] * (1 - fv) + h[f0 * TILE_POINTS + v1] * fv;
        const bottom = h[f1 * TILE_POINTS + v0] * (1 - fv) + h[f1 * TILE_POINTS + v1] * fv;
        out[k] = top * (1 - ff) + bottom * ff;
      }
    }
  };
  return Object.assign(sample, { line });
}

/** World x of column c (or z of row r) of a tile at coordinate t. */
export function pointWorld(t: number, i: number): number {
  return TILE_SIZE * t - TILE_SIZE / 2 + i * (TILE_SIZE / TILE_CELLS);
}
