// A fabrica: one prop or token designed in ZUZUDAVEDO, either a paper
// cut-out or a model sculpted from primitive solids, optionally standing on a
// meeple base. The record's keys are built in the order in which they are
// written to its file.
import { newFabricaId } from "./fabricaIds";

export const FABRICA_TYPES = ["paper-meeple", "sculpted-meeple", "paper-object", "sculpted-object"] as const;
export type FabricaType = (typeof FABRICA_TYPES)[number];

export const PRIMITIVE_TYPES = [
  "cube",
  "sphere",
  "cylinder",
  "cone",
  "capsule",
  "torus",
  "wedge",
  "pyramid",
  "teddy",
] as const;
export type PrimitiveType = (typeof PRIMITIVE_TYPES)[number];

export const PRIMITIVE_OPERATIONS = [
  "none",
  "union",
  "subtract",
  "intersect",
  "smoothunion",
  "smoothsubtract",
] as const;
export type PrimitiveOperation = (typeof PRIMITIVE_OPERATIONS)[number];

export type Vec3 = [number, number, number];

export interface FabricaSize {
  /** Extent along x. */
  length: number;
  /** Extent along z. */
  width: number;
  /** Extent along y. */
  height: number;
}

export interface FabricaProperties {
  gravityMode: string;
  shrinkwrap: boolean;
  opacity: number;
  collidable: boolean;
  castShadow: boolean;
  receiveShadow: boolean;
}

export const PAPER_SIDES = ["front", "back", "left", "right", "top", "bottom"] as const;
export type PaperSide = (typeof PAPER_SIDES)[number];

/** One image per side: a data URL, or null or absent for none. */
export type FabricaPaper = Partial<Record<PaperSide, string | null>>;

export interface MeepleBase {
  baseShape: string;
  baseColor: string;
  baseHeight: number;
}

export interface FabricaPrimitive {
  id: string;
  /** One of `PRIMITIVE_TYPES`; other texts are shown and meshed as a unit box. */
  type: PrimitiveType | (string & {});
  /** One of `PRIMITIVE_OPERATIONS`; other texts add the shape. */
  operation: PrimitiveOperation | (string & {});
  position: Vec3;
  rotation: Vec3;
  scale: Vec3;
  color: string;
  /** The sketched outline of a "teddy" shape, in SVG path-data form. */
  teddyPath?: string;
  /** Blend radius of the smooth operations; 0.3 when absent. */
  smoothness?: number;
}

export interface FabricaRecord {
  id: string;
  name: string;
  createdAt: number;
  updatedAt: number;
  type: FabricaType;
  size: FabricaSize;
  properties: FabricaProperties;
  paper?: FabricaPaper;
  sculpted?: { primitives: FabricaPrimitive[] };
  meeple?: MeepleBase;
  description?: string;
  tags?: string[];
}

/** The content of a ".fabrica" file. */
export interface FabricaDocument {
  version: 1;
  fabrica: FabricaRecord;
}

export const FABRICA_DOCUMENT_VERSION = 1;
export const DEFAULT_FABRICA_NAME = "Untitled Fabrica";
export const DEFAULT_SMOOTHNESS = 0.3;

export const DEFAULT_FABRICA_SIZE: Readonly<FabricaSize> = Object.freeze({ length: 1, width: 1, height: 2 });

export const DEFAULT_FABRICA_PROPERTIES: Readonly<FabricaProperties> = Object.freeze({
  gravityMode: "static",
  shrinkwrap: true,
  opacity: 1,
  collidable: true,
  castShadow: true,
  receiveShadow: true,
});

export const DEFAULT_MEEPLE_BASE: Readonly<MeepleBase> = Object.freeze({
  baseShape: "circle",
  baseColor: "#333333",
  baseHeight: 0.1,
});

export const isPaperType = (type: string): boolean => type.startsWith("paper");
export const isSculptedType = (type: string): boolean => type.startsWith("sculpted");
export const isMeepleType = (type: string): boolean => type.endsWith("meeple");

export function createFabricaRecord(type: FabricaType, now: number = Date.now()): FabricaRecord {
  const record: FabricaRecord = {
    id: newFabricaId(now),
    name: DEFAULT_FABRICA_NAME,
    createdAt: now,
    updatedAt: now,
    type,
    size: { ...DEFAULT_FABRICA_SIZE },
    properties: { ...DEFAULT_FABRICA_PROPERTIES },
  };
  if (isPaperType(type)) record.paper = { front: null };
  else record.sculpted = { primitives: [] };
  if (isMeepleType(type)) record.meeple = { ...DEFAULT_MEEPLE_BASE };
  return record;
}

/** The compact JSON text in which a prop travels to maps, peers and characters. */
export function fabricaData(record: FabricaRecord): string {
  return JSON.stringify(record);
}
