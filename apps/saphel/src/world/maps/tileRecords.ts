// A terrain tile's grids in their written form (rows along +z of points along
// +x; no water written as null) and back. Entries a record lacks leave the
// tile's own values where they are.
import { TILE_POINTS } from "../terrain/tileConstants";
import { pointIndex, type TileGrids } from "../terrain/tileGrid";
import type { MapTile } from "./mapDocument";

function rows<T>(flat: ArrayLike<number>, value: (v: number) => T): T[][] {
  const out: T[][] = [];
  for (let r = 0; r < TILE_POINTS; r++) {
    const row: T[] = new Array<T>(TILE_POINTS);
    for (let c = 0; c < TILE_POINTS; c++) row[c] = value(flat[pointIndex(c, r)]);
    out.push(row);
  }
  return out;
}

const same = (v: number) => v;
const waterOrNull = (v: number) => (v === -Infinity ? null : v);

export function tileToRecord(tile: TileGrids & { x: number; z: number }): MapTile {
  return {
    x: tile.x,
    z: tile.z,
    heights: rows(tile.heights, same),
    colors: rows(tile.colors, same),
    waterLevels: rows(tile.waterLevels, waterOrNull),
    waterColors: rows(tile.waterColors, same),
  };
}

function copyRows<T>(
  source: readonly (readonly T[])[],
  target: { [i: number]: number },
  value: (v: T) => number,
): void {
  for (let r = 0; r < source.length; r++) {
    const row = source[r];
    for (let c = 0; c < row.length; c++) target[pointIndex(c, r)] = value(row[c]);
  }
}

/** Copies every entry the (checked) record holds into the grids. */
export function copyRecordIntoGrids(record: MapTile, grids: TileGrids): void {
  copyRows(record.heights, grids.heights, same);
  copyRows(record.colors, grids.colors, same);
  copyRows(record.waterLevels, grids.waterLevels, (v) => (v === null ? -Infinity : v));
  copyRows(record.waterColors, grids.waterColors, same);
}
