// Walking grid points across tile borders (a column or row index below 0
// steps into the previous tile and adds 33, one above 32 steps into the next
// and subtracts 33), the coincident copies of an edge point in the
// neighbouring tiles, and a visited set per tile.
import { TILE_CELLS, TILE_POINTS, TILE_POINT_COUNT } from "../terrain/tileConstants";
import { pointIndex, tileKey, type TerrainTile, type TileMap } from "../terrain/tileGrid";

export interface GridPoint {
  tile: TerrainTile;
  column: number;
  row: number;
  index: number;
}

/** Grid point (column, row) of tile (tx, tz), where the indices may lie one tile beyond; null without a tile there. */
export function resolvePoint(tiles: TileMap, tx: number, tz: number, column: number, row: number): GridPoint | null {
  let c = column;
  let r = row;
  let x = tx;
  let z = tz;
  if (c < 0) {
    x -= 1;
    c += TILE_POINTS;
  } else if (c > TILE_CELLS) {
    x += 1;
    c -= TILE_POINTS;
  }
  if (r < 0) {
    z -= 1;
    r += TILE_POINTS;
  } else if (r > TILE_CELLS) {
    z += 1;
    r -= TILE_POINTS;
  }
  const tile = tiles.get(tileKey(x, z));
  return tile ? { tile, column: c, row: r, index: pointIndex(c, r) } : null;
}

const EIGHT: readonly [number, number][] = [
  [-1, -1],
  [0, -1],
  [1, -1],
  [-1, 0],
  [1, 0],
  [-1, 1],
  [0, 1],
  [1, 1],
];

const NONE: GridPoint[] = [];

/** The same world point in the neighbouring tiles (sides and, for a corner, the diagonal), for an edge point. */
export function coincidentPoints(tiles: TileMap, point: GridPoint): GridPoint[] {
  if (point.column > 0 && point.column < TILE_CELLS && point.row > 0 && point.row < TILE_CELLS) return NONE;
  const dxs = point.column === 0 ? [0, -1] : point.column === TILE_CELLS ? [0, 1] : [0];
  const dzs = point.row === 0 ? [0, -1] : point.row === TILE_CELLS ? [0, 1] : [0];
  const out: GridPoint[] = [];
  for (const dz of dzs) {
    for (const dx of dxs) {
      if (dx === 0 && dz === 0) continue;
      const tile = tiles.get(tileKey(point.tile.x + dx, point.tile.z + dz));
      if (!tile) continue;
      const column = dx === 0 ? point.column : dx < 0 ? TILE_CELLS : 0;
      const row = dz === 0 ? point.row : dz < 0 ? TILE_CELLS : 0;
      out.push({ tile, column, row, index: pointIndex(column, row) });
    }
  }
  return out;
}

/** Marks points as seen, one flag array per tile. */
export class VisitedPoints {
  private readonly seen = new Map<TerrainTile, Uint8Array>();
  private lastTile: TerrainTile | null = null;
  private lastFlags: Uint8Array | null = null;

  /** True the first time a point is offered. */
  visit(point: GridPoint): boolean {
    return this.visitAt(point.tile, point.index);
  }

  /** True the first time point `index` of `tile` is offered. */
  visitAt(tile: TerrainTile, index: number): boolean {
    let flags = tile === this.lastTile ? this.lastFlags : this.seen.get(tile);
    if (!flags) {
      flags = new Uint8Array(TILE_POINT_COUNT);
      this.seen.set(tile, flags);
    }
    this.lastTile = tile;
    this.lastFlags = flags;
    if (flags[index]) return false;
    flags[index] = 1;
    return true;
  }
}

/** Points as two parallel lists (no object per point: walks can cover whole maps). */
export interface PointList {
  tiles: TerrainTile[];
  indices: number[];
}

export type Verdict = "expand" | "note" | "skip";

/** The grid point at position `k` of a list. */
export function pointOf(list: PointList, k: number): GridPoint {
  const index = list.indices[k];
  return { tile: list.tiles[k], index, column: index % TILE_POINTS, row: Math.floor(index / TILE_POINTS) };
}

/**
 * Breadth-first walk over the eight neighbours from `start` (always
 * expanded). Each point is judged once: expanded (walked on from), noted
 * (kept but not walked on from), or skipped.
 */
export function walkPoints(
  tiles: TileMap,
  start: GridPoint,
  judge: (tile: TerrainTile, index: number) => Verdict,
): { expanded: PointList; noted: PointList } {
  const visited = new VisitedPoints();
  visited.visit(start);
  const expanded: PointList = { tiles: [start.tile], indices: [start.index] };
  const noted: PointList = { tiles: [], indices: [] };
  const offer = (tile: TerrainTile, index: number) => {
    const verdict = judge(tile, index);
    const list = verdict === "expand" ? expanded : verdict === "note" ? noted : null;
    if (!list) return;
    list.tiles.push(tile);
    list.indices.push(index);
  };
  for (let head = 0; head < expanded.indices.length; head++) {
    const tile = expanded.tiles[head];
    const at = expanded.indices[head];
    const column = at % TILE_POINTS;
    const row = (at - column) / TILE_POINTS;
    const inside = column > 0 && column < TILE_CELLS && row > 0 && row < TILE_CELLS;
    for (let k = 0; k < 8; k++) {
      const [dc, dr] = EIGHT[k];
      if (inside) {
        const index = at + dr * TILE_POINTS + dc;
        if (visited.visitAt(tile, index)) offer(tile, index);
        continue;
      }
      const next = resolvePoint(tiles, tile.x, tile.z, column + dc, row + dr);
      if (next && visited.visit(next)) offer(next.tile, next.index);
    }
  }
  return { expanded, noted };
}
