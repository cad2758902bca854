// Raising, lowering and smoothing heights under the brush. Every change
// writes the grid point and its mesh vertex; tiles whose edges moved get
// their skirts rebuilt, and after a raise or lower the edges shared with
// neighbours are set to the average of both sides so no seam opens.
import { clampHeight } from "../maps/mapLimits";
import type { BufferAttribute } from "three";
import { TILE_CELLS } from "../terrain/tileConstants";
import {
  SIDE_STEP,
  edgeIndices,
  oppositeSide,
  openEdges,
  tileKey,
  type Side,
  type TerrainTile,
  type TileMap,
} from "../terrain/tileGrid";
import { rebuildSkirt, refreshShape, writeHeightsToGeometry } from "../terrain/tileMesh";
import { forEachBrushPoint } from "./brush";

export interface BrushSettings {
  brushSize: number;
  brushStrength: number;
  /** Told about each tile just before a tool first changes it (for undo). */
  touch?: (tile: TerrainTile) => void;
}

const untouched = () => {};

function positions(tile: TerrainTile): Float32Array | null {
  return tile.mesh ? ((tile.mesh.geometry.getAttribute("position") as BufferAttribute).array as Float32Array) : null;
}

/** Adds the tile across each edge that point (column, row) lies on. */
function markEdgeNeighbours(tiles: TileMap, tile: TerrainTile, column: number, row: number, marked: Set<TerrainTile>) {
  const across = (dx: number, dz: number) => {
    const neighbour = tiles.get(tileKey(tile.x + dx, tile.z + dz));
    if (neighbour) marked.add(neighbour);
  };
  if (column === 0) across(-1, 0);
  if (column === TILE_CELLS) across(1, 0);
  if (row === 0) across(0, -1);
  if (row === TILE_CELLS) across(0, 1);
}

function flagPositions(tile: TerrainTile): void {
  if (tile.mesh) (tile.mesh.geometry.getAttribute("position") as BufferAttribute).needsUpdate = true;
}

/** Rebuilds the skirt of each tile for its current open edges. */
export function rebuildSkirts(tiles: TileMap, changed: Iterable<TerrainTile>): void {
  for (const tile of changed) if (tile.skirtMesh) rebuildSkirt(tile, openEdges(tiles, tile.x, tile.z));
}

/**
 * Raises (amount > 0) or lowers the ground by amount · strength · weight.
 * Returns the tiles whose grids or meshes changed (empty when the brush
 * touched no tile).
 */
export function raiseTerrain(
  tiles: TileMap,
  x: number,
  z: number,
  amount: number,
  { brushSize, brushStrength, touch = untouched }: BrushSettings,
): Set<TerrainTile> {
  const marked = new Set<TerrainTile>();
  const moved = new Set<TerrainTile>();
  forEachBrushPoint(tiles, x, z, brushSize, (tile, index, weight, column, row) => {
    const pos = positions(tile);
    if (!pos) return;
    touch(tile);
    const height = clampHeight(tile.heights[index] + amount * brushStrength * weight);
    tile.heights[index] = height;
    pos[index * 3 + 1] = height;
    markEdgeNeighbours(tiles, tile, column, row, marked);
    moved.add(tile);
  });
  for (const tile of moved) {
    marked.add(tile);
    flagPositions(tile);
  }

  // Shared edges of every marked tile take the average of both sides; each
  // tile whose grid was touched is then copied into its mesh once.
  const synced = new Set<TerrainTile>();
  for (const tile of marked) {
    if (!tile.skirtMesh) continue;
    for (const side of ["north", "south", "west", "east"] as Side[]) {
      const [dx, dz] = SIDE_STEP[side];
      const neighbour = tiles.get(tileKey(tile.x + dx, tile.z + dz));
      if (!neighbour) continue;
      averageSharedEdge(tile, side, neighbour, touch);
      synced.add(neighbour);
    }
    synced.add(tile);
  }
  for (const tile of moved) if (!synced.has(tile) && tile.mesh) refreshShape(tile.mesh.geometry);
  for (const tile of synced) if (tile.mesh) writeHeightsToGeometry(tile.mesh.geometry, tile.heights);
  rebuildSkirts(tiles, synced);
  return new Set([...moved, ...synced]);
}

function averageSharedEdge(
  tile: TerrainTile,
  side: Side,
  neighbour: TerrainTile,
  touch: (tile: TerrainTile) => void,
): void {
  const mine = edgeIndices(side);
  const theirs = edgeIndices(oppositeSide(side));
  for (let i = 0; i < mine.length; i++) {
    if (tile.heights[mine[i]] === neighbour.heights[theirs[i]]) continue;
    touch(tile);
    touch(neighbour);
    const average = (tile.heights[mine[i]] + neighbour.heights[theirs[i]]) / 2;
    tile.heights[mine[i]] = average;
    neighbour.heights[theirs[i]] = average;
  }
}

/**
 * Moves the heights under the brush toward their weighted mean by
 * strength · weight · 0.3. Edges are not averaged afterwards.
 */
export function smoothTerrain(
  tiles: TileMap,
  x: number,
  z: number,
  { brushSize, brushStrength, touch = untouched }: BrushSettings,
): Set<TerrainTile> {
  const points: { tile: TerrainTile; index: number; weight: number; column: number; row: number }[] = [];
  let weighted = 0;
  let total = 0;
  forEachBrushPoint(tiles, x, z, brushSize, (tile, index, weight, column, row) => {
    if (!tile.mesh) return;
    points.push({ tile, index, weight, column, row });
    weighted += tile.heights[index] * weight;
    total += weight;
  });
  const touched = new Set<TerrainTile>();
  if (points.length === 0) return touched;
  const target = weighted / total;
  const marked = new Set<TerrainTile>();
  for (const { tile, index, weight, column, row } of points) {
    touch(tile);
    const factor = brushStrength * weight * 0.3;
    const height = tile.heights[index];
    const next = height + (target - height) * factor;
    tile.heights[index] = next;
    positions(tile)![index * 3 + 1] = next;
    markEdgeNeighbours(tiles, tile, column, row, marked);
    marked.add(tile);
    touched.add(tile);
  }
  for (const tile of touched) {
    flagPositions(tile);
    refreshShape(tile.mesh!.geometry);
  }
  rebuildSkirts(tiles, marked);
  return new Set([...touched, ...marked]);
}
