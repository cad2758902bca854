// The round brush of the terrain tools: every grid point at ground distance
// d < size from the centre, with weight 1 − d / size. Coincident edge points
// of neighbouring tiles each count. Only the tiles and the rows and columns
// that the brush's square overlaps are visited.
import { POINT_SPACING, TILE_CELLS, TILE_SIZE } from "../terrain/tileConstants";
import { pointIndex, tileKey, type TerrainTile, type TileMap } from "../terrain/tileGrid";

export interface BrushPoint {
  tile: TerrainTile;
  index: number;
  column: number;
  row: number;
  weight: number;
}

export type BrushVisitor = (tile: TerrainTile, index: number, weight: number, column: number, row: number) => void;

/** Calls `visit` for every grid point under the brush, tile by tile. */
export function forEachBrushPoint(tiles: TileMap, x: number, z: number, size: number, visit: BrushVisitor): void {
  if (!(size > 0)) return;
  const half = TILE_SIZE / 2;
  const minTx = Math.floor((x - size + half) / TILE_SIZE);
  const maxTx = Math.floor((x + size + half) / TILE_SIZE);
  const minTz = Math.floor((z - size + half) / TILE_SIZE);
  const maxTz = Math.floor((z + size + half) / TILE_SIZE);
  for (let tz = minTz; tz <= maxTz; tz++) {
    for (let tx = minTx; tx <= maxTx; tx++) {
      const tile = tiles.get(tileKey(tx, tz));
      if (!tile) continue;
      const originX = TILE_SIZE * tx - half;
      const originZ = TILE_SIZE * tz - half;
      const c0 = Math.max(0, Math.ceil((x - size - originX) / POINT_SPACING));
      const c1 = Math.min(TILE_CELLS, Math.floor((x + size - originX) / POINT_SPACING));
      const r0 = Math.max(0, Math.ceil((z - size - originZ) / POINT_SPACING));
      const r1 = Math.min(TILE_CELLS, Math.floor((z + size - originZ) / POINT_SPACING));
      for (let r = r0; r <= r1; r++) {
        const dz = originZ + r * POINT_SPACING - z;
        for (let c = c0; c <= c1; c++) {
          const dx = originX + c * POINT_SPACING - x;
          const d = Math.sqrt(dx * dx + dz * dz);
          if (d < size) visit(tile, pointIndex(c, r), 1 - d / size, c, r);
        }
      }
    }
  }
}

/** The brush's points as a list, for tools that look at all of them before changing any. */
export function brushPoints(tiles: TileMap, x: number, z: number, size: number): BrushPoint[] {
  const out: BrushPoint[] = [];
  forEachBrushPoint(tiles, x, z, size, (tile, index, weight, column, row) =>
    out.push({ tile, index, weight, column, row }),
  );
  return out;
}
