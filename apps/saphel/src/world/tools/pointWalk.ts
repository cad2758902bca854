// Walking grid points across tile borders: neighbours of a point (a column or
// row index below 0 steps into the previous tile and adds 33, one above 32
// steps into the next and subtracts 33), the coincident copies of an edge
// point in the neighbouring tiles, and a visited set per tile.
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

/** The eight neighbours of a point that exist. */
export function neighbours(tiles: TileMap, point: GridPoint): GridPoint[] {
  const out: GridPoint[] = [];
  const { tile, column, row } = point;
  const inside = column > 0 && column < TILE_CELLS && row > 0 && row < TILE_CELLS;
  for (const [dc, dr] of EIGHT) {
    if (inside) {
      // Away from the borders the neighbours are in the same tile.
      const c = column + dc;
      const r = row + dr;
      out.push({ tile, column: c, row: r, index: pointIndex(c, r) });
      continue;
    }
    const next = resolvePoint(tiles, tile.x, tile.z, column + dc, row + dr);
    if (next) out.push(next);
  }
  return out;
}

/** The same world point in the neighbouring tiles (sides and, for a corner, the diagonal), for an edge point. */
export function coincidentPoints(tiles: TileMap, point: GridPoint): GridPoint[] {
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

  /** True the first time a point is offered. */
  visit(point: GridPoint): boolean {
    let flags = this.seen.get(point.tile);
    if (!flags) {
      flags = new Uint8Array(TILE_POINT_COUNT);
      this.seen.set(point.tile, flags);
    }
    if (flags[point.index]) return false;
    flags[point.index] = 1;
    return true;
  }
}
