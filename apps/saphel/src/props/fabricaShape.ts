// The shape check of prop data that comes from outside this page: prop files,
// and the compact prop text that maps, peers and characters carry. What
// passes is a well-formed record of bounded size with finite numbers only;
// anything else is refused with a message that names the offending field.
import { isFabricaId } from "./fabricaIds";
import {
  DEFAULT_FABRICA_PROPERTIES,
  DEFAULT_MEEPLE_BASE,
  FABRICA_DOCUMENT_VERSION,
  FABRICA_TYPES,
  PAPER_SIDES,
  isMeepleType,
  isPaperType,
  isSculptedType,
  type FabricaPaper,
  type FabricaPrimitive,
  type FabricaProperties,
  type FabricaRecord,
  type FabricaType,
  type MeepleBase,
  type Vec3,
} from "./fabricaRecord";
import { isPropImageUrl } from "./propImages";
import { parseTeddyPath } from "./teddyPath";

/** Most primitives one sculpted prop may hold. */
export const MAX_PRIMITIVES = 256;
/** Most points of one sketched outline. */
export const MAX_SKETCH_POINTS = 10_000;
/** Longest text of one sketched outline. */
export const MAX_SKETCH_PATH_LENGTH = 400_000;
/** Longest primitive id, type or operation text. */
const MAX_SHORT_TEXT = 200;

export class FabricaShapeError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "FabricaShapeError";
  }
}

type Fields = Record<string, unknown>;

function fail(where: string, problem: string): never {
  throw new FabricaShapeError(`${where} ${problem}`);
}

function object(value: unknown, where: string): Fields {
  if (typeof value !== "object" || value === null || Array.isArray(value)) fail(where, "is not an object");
  return value as Fields;
}

function finite(value: unknown, where: string): number {
  if (typeof value !== "number" || !Number.isFinite(value)) fail(where, "is not a finite number");
  return value;
}

function text(value: unknown, where: string, maxLength = Infinity): string {
  if (typeof value !== "string") fail(where, "is not text");
  if (value.length > maxLength) fail(where, `is longer than ${maxLength} characters`);
  return value;
}

function vec3(value: unknown, where: string): Vec3 {
  if (!Array.isArray(value) || value.length !== 3) fail(where, "is not a list of three numbers");
  return [finite(value[0], `${where}[0]`), finite(value[1], `${where}[1]`), finite(value[2], `${where}[2]`)];
}

/** A field of the given kind when present, else the default. */
function optional<T>(
  fields: Fields,
  key: string,
  fallback: T,
  check: (v: unknown, where: string) => T,
  where: string,
): T {
  return fields[key] === undefined ? fallback : check(fields[key], `${where}.${key}`);
}

function bool(value: unknown, where: string): boolean {
  if (typeof value !== "boolean") fail(where, "is not true or false");
  return value;
}

const COLOUR = /^#[0-9a-fA-F]{6}$/;
function colour(value: unknown, where: string): string {
  if (typeof value !== "string" || !COLOUR.test(value)) fail(where, 'is not a colour "#" and six hex digits');
  return value;
}

export function checkTeddyPath(value: unknown, where: string): string {
  const path = text(value, where, MAX_SKETCH_PATH_LENGTH);
  const points = parseTeddyPath(path);
  if (points.length > MAX_SKETCH_POINTS) fail(where, `has more than ${MAX_SKETCH_POINTS} points`);
  if (points.some((p) => !Number.isFinite(p.x) || !Number.isFinite(p.y)))
    fail(where, "has a point that is not two finite numbers");
  return path;
}

export function checkPrimitive(value: unknown, where: string): FabricaPrimitive {
  const fields = object(value, where);
  const primitive: FabricaPrimitive = {
    id: text(fields.id, `${where}.id`, MAX_SHORT_TEXT),
    type: text(fields.type, `${where}.type`, MAX_SHORT_TEXT),
    operation: text(fields.operation, `${where}.operation`, MAX_SHORT_TEXT),
    position: vec3(fields.position, `${where}.position`),
    rotation: vec3(fields.rotation, `${where}.rotation`),
    scale: vec3(fields.scale, `${where}.scale`),
    color: colour(fields.color, `${where}.color`),
  };
  if (fields.teddyPath !== undefined) primitive.teddyPath = checkTeddyPath(fields.teddyPath, `${where}.teddyPath`);
  if (fields.smoothness !== undefined) primitive.smoothness = finite(fields.smoothness, `${where}.smoothness`);
  return primitive;
}

function checkProperties(value: unknown, where: string): FabricaProperties {
  const fields = object(value, where);
  const d = DEFAULT_FABRICA_PROPERTIES;
  return {
    gravityMode: optional(fields, "gravityMode", d.gravityMode, (v, w) => text(v, w, MAX_SHORT_TEXT), where),
    shrinkwrap: optional(fields, "shrinkwrap", d.shrinkwrap, bool, where),
    opacity: optional(fields, "opacity", d.opacity, finite, where),
    collidable: optional(fields, "collidable", d.collidable, bool, where),
    castShadow: optional(fields, "castShadow", d.castShadow, bool, where),
    receiveShadow: optional(fields, "receiveShadow", d.receiveShadow, bool, where),
  };
}

function checkPaper(value: unknown, where: string): FabricaPaper {
  const fields = object(value, where);
  const paper: FabricaPaper = {};
  for (const side of PAPER_SIDES) {
    const image = fields[side];
    if (image === undefined) continue;
    if (image !== null && !isPropImageUrl(image))
      fail(`${where}.${side}`, "is neither null nor a data URL of a PNG, JPEG, WebP or GIF picture");
    paper[side] = image;
  }
  return paper;
}

function checkMeeple(value: unknown, where: string): MeepleBase {
  const fields = object(value, where);
  const d = DEFAULT_MEEPLE_BASE;
  return {
    baseShape: optional(fields, "baseShape", d.baseShape, (v, w) => text(v, w, MAX_SHORT_TEXT), where),
    baseColor: optional(fields, "baseColor", d.baseColor, colour, where),
    baseHeight: optional(fields, "baseHeight", d.baseHeight, finite, where),
  };
}

/** A well-formed record built from the value, or a `FabricaShapeError`. */
export function checkFabricaRecord(value: unknown, where = "fabrica"): FabricaRecord {
  const fields = object(value, where);
  if (!isFabricaId(fields.id)) fail(`${where}.id`, "is not a fabrica id");
  const type = fields.type;
  if (!FABRICA_TYPES.includes(type as FabricaType)) fail(`${where}.type`, `is not one of ${FABRICA_TYPES.join(", ")}`);
  const size = object(fields.size, `${where}.size`);
  const record: FabricaRecord = {
    id: fields.id,
    name: text(fields.name, `${where}.name`),
    createdAt: finite(fields.createdAt, `${where}.createdAt`),
    updatedAt: finite(fields.updatedAt, `${where}.updatedAt`),
    type: type as FabricaType,
    size: {
      length: finite(size.length, `${where}.size.length`),
      width: finite(size.width, `${where}.size.width`),
      height: finite(size.height, `${where}.size.height`),
    },
    properties: checkProperties(fields.properties, `${where}.properties`),
  };
  if (isPaperType(record.type)) record.paper = checkPaper(fields.paper, `${where}.paper`);
  if (isSculptedType(record.type)) {
    const sculpted = object(fields.sculpted, `${where}.sculpted`);
    const list = sculpted.primitives;
    if (!Array.isArray(list)) fail(`${where}.sculpted.primitives`, "is not a list");
    if (list.length > MAX_PRIMITIVES)
      fail(`${where}.sculpted.primitives`, `holds more than ${MAX_PRIMITIVES} primitives`);
    record.sculpted = { primitives: list.map((p, i) => checkPrimitive(p, `${where}.sculpted.primitives[${i}]`)) };
  }
  if (isMeepleType(record.type)) record.meeple = checkMeeple(fields.meeple, `${where}.meeple`);
  if (fields.description !== undefined) record.description = text(fields.description, `${where}.description`);
  if (fields.tags !== undefined) {
    if (!Array.isArray(fields.tags)) fail(`${where}.tags`, "is not a list");
    record.tags = fields.tags.map((t, i) => text(t, `${where}.tags[${i}]`));
  }
  return record;
}

/** A prop's compact text (from a map, a peer or a character) back as a checked record. */
export function parseFabricaData(data: string): FabricaRecord {
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch (error) {
    throw new FabricaShapeError(`fabrica data is not valid JSON: ${(error as Error).message}`);
  }
  return checkFabricaRecord(value);
}

/**
 * The record of a prop file's text; null for a file of another version,
 * which is no prop file of this system. Broken JSON or a bad record throws.
 */
export function parseFabricaDocument(text: string): FabricaRecord | null {
  const document = object(JSON.parse(text), "file");
  if (document.version !== FABRICA_DOCUMENT_VERSION) return null;
  return checkFabricaRecord(document.fabrica);
}
