// The map snapshot as bytes, the form it is packed in for players: the
// snapshot's records as JSON text with only where each tile stands, then the
// tiles' grids end to end as the store holds them (heights and water levels
// as 64-bit floats, so every number stays exact; colours as 32-bit integers).
// Each grid's bytes are laid out by their place in a value (every value's
// first byte, then every second byte, ...): the bytes that rarely change
// between neighbouring points come together, and gzip packs them far tighter
// than the numbers' text. Numbers are little-endian, as on every machine the
// page runs on.
//
//   u32          length of the records' UTF-8 text
//   records      {"metadata":…,"tiles":[{"x":…,"z":…},…],"objects":[],"fabricae":[…]}
//   zeros        up to a multiple of 8 bytes
//   heights      tiles × 1089 × 8 bytes
//   waterLevels  tiles × 1089 × 8 bytes (no water: negative infinity)
//   colors       tiles × 1089 × 4 bytes
//   waterColors  tiles × 1089 × 4 bytes
//
// Reading checks every size and every value, and fails naming what is wrong.
import type { SnapshotCapture } from "../maps/mapContents";
import { checkMapDocument, MAP_LIMITS, MapShapeError, type CheckedMap } from "../maps/mapShape";
import { TILE_POINT_COUNT, TILE_POINTS } from "../terrain/tileConstants";
import type { TileGrids } from "../terrain/tileGrid";

const WHERE = "mundus:map-data";

type GridName = keyof TileGrids;
/** The grids in their order, with the bytes of one value. */
const GRID_ORDER: readonly [GridName, number][] = [
  ["heights", 8],
  ["waterLevels", 8],
  ["colors", 4],
  ["waterColors", 4],
];
const BYTES_PER_POINT = GRID_ORDER.reduce((sum, [, width]) => sum + width, 0);
const LENGTH_BYTES = 4;
const MAX_COLOUR = 0xffffff;

const alignedTo8 = (n: number) => Math.ceil(n / 8) * 8;

function bytesOf(view: ArrayBufferView): Uint8Array {
  return new Uint8Array(view.buffer, view.byteOffset, view.byteLength);
}

/**
 * The grids' values as 32-bit words: a value of 8 bytes is two words (low
 * then high, little-endian), one of 4 bytes is one. Taking the bytes of a
 * word at once keeps every write and read in order through memory.
 */
function wordsOf(bytes: Uint8Array): Uint32Array {
  if (bytes.byteOffset % 4 !== 0 || bytes.length % 4 !== 0) throw new Error("grid bytes are not whole 32-bit words");
  return new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
}

/** The four byte planes of word `half` of each value: planes 0-3, or 4-7. */
function fourPlanes(planes: Uint8Array, count: number, half: number): Uint8Array[] {
  return [0, 1, 2, 3].map((b) => planes.subarray((half * 4 + b) * count, (half * 4 + b + 1) * count));
}

/** Every value's byte 0, then every value's byte 1, and so on. */
function spreadBytes(values: Uint8Array, width: number, into: Uint8Array): void {
  const count = values.length / width;
  const words = wordsOf(values);
  const step = width / 4;
  for (let half = 0; half < step; half++) {
    const [p0, p1, p2, p3] = fourPlanes(into, count, half);
    for (let i = 0, at = half; i < count; i++, at += step) {
      const word = words[at];
      p0[i] = word;
      p1[i] = word >>> 8;
      p2[i] = word >>> 16;
      p3[i] = word >>> 24;
    }
  }
}

/** `spreadBytes` undone. */
function gatherBytes(planes: Uint8Array, width: number, into: Uint8Array): void {
  const count = planes.length / width;
  const words = wordsOf(into);
  const step = width / 4;
  for (let half = 0; half < step; half++) {
    const [p0, p1, p2, p3] = fourPlanes(planes, count, half);
    for (let i = 0, at = half; i < count; i++, at += step)
      words[at] = (p0[i] | (p1[i] << 8) | (p2[i] << 16) | (p3[i] << 24)) >>> 0;
  }
}

/** The snapshot as bytes. */
export function snapshotBytes(capture: SnapshotCapture): Uint8Array<ArrayBuffer> {
  const records = new TextEncoder().encode(JSON.stringify(capture.records));
  const start = alignedTo8(LENGTH_BYTES + records.length);
  const points = capture.records.tiles.length * TILE_POINT_COUNT;
  const bytes = new Uint8Array(start + points * BYTES_PER_POINT);
  new DataView(bytes.buffer).setUint32(0, records.length, true);
  bytes.set(records, LENGTH_BYTES);
  let at = start;
  for (const [name, width] of GRID_ORDER) {
    const grid = bytesOf(capture.grids[name]);
    if (grid.length !== points * width) throw new Error(`the snapshot's ${name} do not match its tiles`);
    spreadBytes(grid, width, bytes.subarray(at, at + grid.length));
    at += grid.length;
  }
  return bytes;
}

function fail(problem: string): never {
  throw new MapShapeError(`${WHERE} ${problem}`);
}

/** Where point p of the grids lies, as the JSON form names it. */
function pointName(name: GridName, p: number): string {
  const tile = Math.floor(p / TILE_POINT_COUNT);
  const q = p % TILE_POINT_COUNT;
  return `${WHERE}.tiles[${tile}].${name}[${Math.floor(q / TILE_POINTS)}][${q % TILE_POINTS}]`;
}

function checkLevels(name: GridName, values: Float64Array, noneAllowed: boolean): void {
  for (let p = 0; p < values.length; p++) {
    const v = values[p];
    if (Math.abs(v) <= MAP_LIMITS.coordinate) continue;
    if (noneAllowed && v === -Infinity) continue;
    const problem = Number.isFinite(v) ? `is beyond ±${MAP_LIMITS.coordinate}` : "is not a finite number";
    throw new MapShapeError(`${pointName(name, p)} ${problem}`);
  }
}

function checkColours(name: GridName, values: Uint32Array): void {
  for (let p = 0; p < values.length; p++)
    if (values[p] > MAX_COLOUR) throw new MapShapeError(`${pointName(name, p)} is not a colour 0x000000..0xFFFFFF`);
}

function readRecords(bytes: Uint8Array, length: number): Record<string, unknown> {
  let records: unknown;
  try {
    records = JSON.parse(
      new TextDecoder("utf-8", { fatal: true }).decode(bytes.subarray(LENGTH_BYTES, LENGTH_BYTES + length)),
    );
  } catch (error) {
    fail(`holds no map: ${error instanceof Error ? error.message : String(error)}`);
  }
  if (typeof records !== "object" || records === null || Array.isArray(records)) fail("is not an object");
  return records as Record<string, unknown>;
}

/** Bytes of `snapshotBytes` read back and checked as a map from a peer. */
export function readSnapshotBytes(bytes: Uint8Array): CheckedMap {
  if (bytes.length < LENGTH_BYTES) fail("is cut short");
  const length = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(0, true);
  if (LENGTH_BYTES + length > bytes.length) fail("is cut short in its records");
  const records = readRecords(bytes, length);
  // Where each tile stands is checked with the rest of the records; the grids come from the bytes.
  const stands = Array.isArray(records.tiles)
    ? records.tiles.map((t: unknown) =>
        typeof t === "object" && t !== null
          ? { x: (t as { x?: unknown }).x, z: (t as { z?: unknown }).z, heights: [] }
          : t,
      )
    : records.tiles;
  const map = checkMapDocument({ ...records, tiles: stands }, WHERE);
  const start = alignedTo8(LENGTH_BYTES + length);
  const points = map.tiles.length * TILE_POINT_COUNT;
  if (bytes.length !== start + points * BYTES_PER_POINT)
    fail(
      `holds ${bytes.length - start} bytes of grids where its ${map.tiles.length} tiles take ${points * BYTES_PER_POINT}`,
    );
  for (let at = LENGTH_BYTES + length; at < start; at++)
    if (bytes[at] !== 0) fail("has bytes between its records and grids");

  const grids: TileGrids = {
    heights: new Float64Array(points),
    colors: new Uint32Array(points),
    waterLevels: new Float64Array(points),
    waterColors: new Uint32Array(points),
  };
  let at = start;
  for (const [name, width] of GRID_ORDER) {
    const size = points * width;
    gatherBytes(bytes.subarray(at, at + size), width, bytesOf(grids[name]));
    at += size;
  }
  checkLevels("heights", grids.heights, false);
  checkLevels("waterLevels", grids.waterLevels, true);
  checkColours("colors", grids.colors);
  checkColours("waterColors", grids.waterColors);
  // Sketch objects are never part of a shared map.
  return { ...map, grids, objects: [] };
}
