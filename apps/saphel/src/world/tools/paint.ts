// Painting vertex colours under the brush, in linear light: each channel
// moves toward the target by weight² · strength · 0.3; the grid keeps the
// result as floor(channel · 255) bytes.
import type { BufferAttribute } from "three";
import { packLinear, srgbHexToLinearPacked, unpackLinear } from "../terrain/colour";
import type { TerrainTile, TileMap } from "../terrain/tileGrid";
import { forEachBrushPoint } from "./brush";
import { rebuildSkirts, type BrushSettings } from "./sculpt";

export function paintTerrain(
  tiles: TileMap,
  x: number,
  z: number,
  colour: string,
  { brushSize, brushStrength, touch }: BrushSettings,
): Set<TerrainTile> {
  const target = unpackLinear(srgbHexToLinearPacked(colour));
  const painted = new Set<TerrainTile>();
  forEachBrushPoint(tiles, x, z, brushSize, (tile, index, weight) => {
    touch?.(tile);
    const attribute = tile.mesh?.geometry.getAttribute("color") as BufferAttribute | undefined;
    const current = attribute
      ? [attribute.array[index * 3], attribute.array[index * 3 + 1], attribute.array[index * 3 + 2]]
      : unpackLinear(tile.colors[index]);
    const factor = weight * weight * brushStrength * 0.3;
    const next = current.map((channel, k) => channel + (target[k] - channel) * factor);
    if (attribute) {
      const array = attribute.array as Float32Array;
      array[index * 3] = next[0];
      array[index * 3 + 1] = next[1];
      array[index * 3 + 2] = next[2];
      attribute.needsUpdate = true;
    }
    tile.colors[index] = packLinear(next[0], next[1], next[2]);
    painted.add(tile);
  });
  rebuildSkirts(tiles, painted);
  return painted;
}
