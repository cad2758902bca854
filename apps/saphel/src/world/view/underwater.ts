// Whether the camera is under a water surface, and the water's colour there.
import { TILE_CELLS, TILE_SIZE } from "../terrain/tileConstants";
import { DEFAULT_WATER_COLOR } from "../terrain/tileConstants";
import { pointIndex, type TileMap } from "../terrain/tileGrid";

/** The packed water colour over the camera when it is below the surface, else null. */
export function underwaterColourAt(tiles: TileMap, x: number, y: number, z: number): number | null {
  const half = TILE_SIZE / 2;
  for (const tile of tiles.values()) {
    const cx = TILE_SIZE * tile.x;
    const cz = TILE_SIZE * tile.z;
    if (x < cx - half || x > cx + half || z < cz - half || z > cz + half) continue;
    const clamp = (n: number) => Math.floor(Math.min(TILE_CELLS, Math.max(0, n)));
    const column = clamp(((x - cx + half) / TILE_SIZE) * TILE_CELLS);
    const row = clamp(((z - cz + half) / TILE_SIZE) * TILE_CELLS);
    const i = pointIndex(column, row);
    const level = tile.waterLevels[i];
    if (level > tile.heights[i] && y < level) return tile.waterColors[i] ?? DEFAULT_WATER_COLOR;
  }
  return null;
}
