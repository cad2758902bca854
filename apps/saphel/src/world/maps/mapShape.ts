// The one check of map data that comes from outside this page: map files and
// the map messages of peers. What passes has bounded counts of tiles, sketch
// objects and props, integer tile coordinates, grids of at most 33 × 33 finite
// numbers, positions within the world's reach and prop records that pass the
// prop check (pictures only as data URLs). Anything else is refused with a
// message that names the offending field.
import { type FabricaRecord, parseFabricaData } from "../../props";
import { METRICA_DEFAULT, METRICA_MAX, METRICA_MIN, TILE_POINTS } from "../terrain/tileConstants";
import type { TileGrids } from "../terrain/tileGrid";
import type { MapMetadata, MapObject, MapTile, PlacedFabrica, Vec3Record } from "./mapDocument";

export const MAP_LIMITS = {
  /** Tiles of one map. */
  tiles: 1024,
  /** Largest tile coordinate, either sign. */
  tileCoordinate: 512,
  /** Sketch objects of one map. */
  objects: 1000,
  /** Placed props of one map. */
  fabricae: 1000,
  /** Largest world coordinate of a position, height or water level, either sign. */
  coordinate: 100_000,
  /** Largest rotation angle in radians, either sign. */
  angle: 1000,
  /** Largest scale factor. */
  scale: 1000,
  /** Points of one sketched outline (the inflation refuses more). */
  sketchPoints: 4000,
  /** Ids, names, dates and colour texts. */
  text: 1000,
  /** Characters of one prop's record text (pictures included). */
  fabricaData: 16 * 1024 * 1024,
} as const;

export class MapShapeError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "MapShapeError";
  }
}

type Fields = Record<string, unknown>;

function fail(where: string, problem: string): never {
  throw new MapShapeError(`${where} ${problem}`);
}

function object(value: unknown, where: string): Fields {
  if (typeof value !== "object" || value === null || Array.isArray(value)) fail(where, "is not an object");
  return value as Fields;
}

function list(value: unknown, where: string, max: number): unknown[] {
  if (!Array.isArray(value)) fail(where, "is not a list");
  if (value.length > max) fail(where, `holds more than ${max} entries`);
  return value;
}

function text(value: unknown, where: string, max: number = MAP_LIMITS.text): string {
  if (typeof value !== "string") fail(where, "is not text");
  if (value.length > max) fail(where, `is longer than ${max} characters`);
  return value;
}

function id(value: unknown, where: string): string {
  const t = text(value, where);
  if (t === "") fail(where, "is empty");
  return t;
}

function number(value: unknown, where: string, limit: number): number {
  if (typeof value !== "number" || !Number.isFinite(value)) fail(where, "is not a finite number");
  if (Math.abs(value) > limit) fail(where, `is beyond ±${limit}`);
  return value;
}

function bool(value: unknown, where: string): boolean {
  if (typeof value !== "boolean") fail(where, "is not true or false");
  return value;
}

function vec3(value: unknown, where: string, limit: number): Vec3Record {
  const fields = object(value, where);
  return {
    x: number(fields.x, `${where}.x`, limit),
    y: number(fields.y, `${where}.y`, limit),
    z: number(fields.z, `${where}.z`, limit),
  };
}

export const position = (value: unknown, where: string) => vec3(value, where, MAP_LIMITS.coordinate);
export const rotation = (value: unknown, where: string) => vec3(value, where, MAP_LIMITS.angle);

function scaleFactor(value: unknown, where: string): number {
  const s = number(value, where, MAP_LIMITS.scale);
  if (s <= 0) fail(where, "is not above 0");
  return s;
}

/** A grid of at most 33 rows of at most 33 entries; shorter rows leave the fresh tile's values. */
function grid<T>(value: unknown, where: string, entry: (v: unknown, where: string) => T): T[][] {
  return list(value, where, TILE_POINTS).map((row, r) =>
    list(row, `${where}[${r}]`, TILE_POINTS).map((v, c) => entry(v, `${where}[${r}][${c}]`)),
  );
}

const height = (v: unknown, where: string) => number(v, where, MAP_LIMITS.coordinate);
const waterLevel = (v: unknown, where: string) => (v === null ? null : height(v, where));
function packedColour(v: unknown, where: string): number {
  if (typeof v !== "number" || !Number.isInteger(v) || v < 0 || v > 0xffffff)
    fail(where, "is not a colour 0x000000..0xFFFFFF");
  return v;
}

function tileCoordinate(v: unknown, where: string): number {
  if (typeof v !== "number" || !Number.isInteger(v)) fail(where, "is not a whole number");
  if (Math.abs(v) > MAP_LIMITS.tileCoordinate) fail(where, `is beyond ±${MAP_LIMITS.tileCoordinate}`);
  return v;
}

/** A tile whose missing colour or water grids are empty lists (the fresh tile's values stay). */
export function checkTile(value: unknown, where: string): MapTile {
  const fields = object(value, where);
  const optionalGrid = <T>(key: string, entry: (v: unknown, w: string) => T): T[][] =>
    fields[key] === undefined || fields[key] === null ? [] : grid(fields[key], `${where}.${key}`, entry);
  return {
    x: tileCoordinate(fields.x, `${where}.x`),
    z: tileCoordinate(fields.z, `${where}.z`),
    heights: grid(fields.heights, `${where}.heights`, height),
    colors: optionalGrid("colors", packedColour),
    waterLevels: optionalGrid("waterLevels", waterLevel),
    waterColors: optionalGrid("waterColors", packedColour),
  };
}

export function checkMetadata(value: unknown, where: string): MapMetadata {
  const fields = object(value, where);
  const metrica =
    fields.metrica === undefined
      ? METRICA_DEFAULT
      : Math.min(METRICA_MAX, Math.max(METRICA_MIN, number(fields.metrica, `${where}.metrica`, Number.MAX_VALUE)));
  return {
    id: id(fields.id, `${where}.id`),
    name: text(fields.name, `${where}.name`),
    createdAt: text(fields.createdAt, `${where}.createdAt`),
    updatedAt: text(fields.updatedAt, `${where}.updatedAt`),
    version: typeof fields.version === "number" ? fields.version : 1,
    metrica,
  };
}

export function checkMapObject(value: unknown, where: string): MapObject {
  const fields = object(value, where);
  if (fields.type !== "teddy") fail(`${where}.type`, 'is not "teddy"');
  const object_: MapObject = {
    id: id(fields.id, `${where}.id`),
    type: "teddy",
    position: position(fields.position, `${where}.position`),
    rotation: rotation(fields.rotation, `${where}.rotation`),
    scale: vec3(fields.scale, `${where}.scale`, MAP_LIMITS.scale),
    color: text(fields.color, `${where}.color`),
    sketchPoints: list(fields.sketchPoints, `${where}.sketchPoints`, MAP_LIMITS.sketchPoints).map((p, i) => {
      const point = object(p, `${where}.sketchPoints[${i}]`);
      return {
        x: number(point.x, `${where}.sketchPoints[${i}].x`, MAP_LIMITS.coordinate),
        y: number(point.y, `${where}.sketchPoints[${i}].y`, MAP_LIMITS.coordinate),
      };
    }),
  };
  if (fields.label !== undefined && fields.label !== null) object_.label = text(fields.label, `${where}.label`);
  return object_;
}

/** A placed prop's fields (its record text is checked by `readFabricaRecord`). */
export function checkPlacedFabrica(value: unknown, where: string): PlacedFabrica {
  const fields = object(value, where);
  const entry: PlacedFabrica = {
    id: id(fields.id, `${where}.id`),
    fabricaId: text(fields.fabricaId, `${where}.fabricaId`),
    name: text(fields.name, `${where}.name`),
    position: position(fields.position, `${where}.position`),
    rotation: rotation(fields.rotation, `${where}.rotation`),
    scale: scaleFactor(fields.scale, `${where}.scale`),
    embedded: bool(fields.embedded, `${where}.embedded`),
  };
  if (fields.opacity !== undefined) {
    const opacity = number(fields.opacity, `${where}.opacity`, 1);
    if (opacity < 0.1) fail(`${where}.opacity`, "is below 0.1");
    entry.opacity = opacity;
  }
  if (fields.gravityEnabled !== undefined)
    entry.gravityEnabled = bool(fields.gravityEnabled, `${where}.gravityEnabled`);
  if (fields.fabricaData !== undefined)
    entry.fabricaData = text(fields.fabricaData, `${where}.fabricaData`, MAP_LIMITS.fabricaData);
  return entry;
}

/** The prop record an embedded entry carries, or a `MapShapeError` saying why there is none. */
export function readFabricaRecord(entry: PlacedFabrica, where: string): FabricaRecord {
  if (!entry.embedded || entry.fabricaData === undefined) fail(where, "carries no embedded prop");
  try {
    return parseFabricaData(entry.fabricaData);
  } catch (error) {
    fail(`${where}.fabricaData`, `is not a usable prop: ${(error as Error).message}`);
  }
}

/** An entry this page shows, or one it keeps as it was read and writes back unchanged. */
export type CheckedEntry<T> =
  { shown: T; raw: unknown; kept?: undefined } | { shown?: undefined; kept: unknown; reason: string };

export interface ShownFabrica {
  entry: PlacedFabrica;
  record: FabricaRecord;
}

export interface CheckedMap {
  metadata: MapMetadata;
  tiles: MapTile[];
  /**
   * The tiles' grids end to end (tile i's points at i · TILE_POINT_COUNT)
   * when the map came as bytes; its tiles then hold where they stand alone.
   */
  grids?: TileGrids;
  objects: CheckedEntry<MapObject>[];
  fabricae: CheckedEntry<ShownFabrica>[];
}

function entryOf<T>(raw: unknown, check: () => T): CheckedEntry<T> {
  try {
    return { shown: check(), raw };
  } catch (error) {
    if (!(error instanceof MapShapeError)) throw error;
    return { kept: raw, reason: error.message };
  }
}

/**
 * A map file's document or a map snapshot, checked. The metadata, the tiles
 * and the counts must hold or the whole map is refused; a single sketch
 * object or prop that fails is kept aside with its reason.
 */
export function checkMapDocument(value: unknown, where = "map"): CheckedMap {
  const fields = object(value, where);
  const metadata = checkMetadata(fields.metadata, `${where}.metadata`);
  const seen = new Set<string>();
  const tiles = list(fields.tiles, `${where}.tiles`, MAP_LIMITS.tiles).map((t, i) => {
    const tile = checkTile(t, `${where}.tiles[${i}]`);
    const key = `${tile.x},${tile.z}`;
    if (seen.has(key)) fail(`${where}.tiles[${i}]`, `repeats tile ${key}`);
    seen.add(key);
    return tile;
  });
  const objects = list(fields.objects ?? [], `${where}.objects`, MAP_LIMITS.objects).map((raw, i) =>
    entryOf(raw, () => checkMapObject(raw, `${where}.objects[${i}]`)),
  );
  const fabricae = list(fields.fabricae ?? [], `${where}.fabricae`, MAP_LIMITS.fabricae).map((raw, i) =>
    entryOf(raw, () => {
      const entry = checkPlacedFabrica(raw, `${where}.fabricae[${i}]`);
      return { entry, record: readFabricaRecord(entry, `${where}.fabricae[${i}]`) };
    }),
  );
  return { metadata, tiles, objects, fabricae };
}
