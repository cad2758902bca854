// The map's record formats: the file document written as one ".mundus" file
// per map in the campaign's "maps" folder, and its wire form sent to players.
// Grid colours are 0xRRGGBB integers of linear-light bytes; a point without
// water is null in both forms.
import { newId } from "../../workspace/newId";

export const MAPS_FOLDER = "maps";
export const MAP_EXTENSION = ".mundus";
export const MAP_VERSION = 1;
/** Local storage key of the map created or loaded last. */
export const LAST_MAP_KEY = "saphel:lastMapId";

export interface Vec3Record {
  x: number;
  y: number;
  z: number;
}

export interface MapMetadata {
  id: string;
  name: string;
  createdAt: string;
  updatedAt: string;
  version: number;
  /** Metres per world unit (per grid cell), 0.2..100. */
  metrica: number;
}

export interface MapListEntry {
  id: string;
  name: string;
}

/** A terrain tile as written: 33 rows (along +z) of 33 points (along +x) per grid. */
export interface MapTile {
  x: number;
  z: number;
  heights: number[][];
  colors: number[][];
  waterLevels: (number | null)[][];
  waterColors: number[][];
}

/** A free sketch object: an inflated outline with its own colour. */
export interface MapObject {
  id: string;
  type: "teddy";
  position: Vec3Record;
  rotation: Vec3Record;
  scale: Vec3Record;
  color: string;
  label?: string;
  sketchPoints: { x: number; y: number }[];
}

/** A placed prop as written. */
export interface PlacedFabrica {
  id: string;
  fabricaId: string;
  name: string;
  position: Vec3Record;
  rotation: Vec3Record;
  /** Uniform multiplier; 1 is the prop's natural size. */
  scale: number;
  opacity?: number;
  gravityEnabled?: boolean;
  embedded: boolean;
  /** The prop's record as compact JSON text; present when embedded. */
  fabricaData?: string;
}

/**
 * The content of a map file. `objects` and `fabricae` may also hold entries
 * this page could not show (written by another version, or damaged): they
 * are kept as they were read and written back unchanged.
 */
export interface MapDocument {
  metadata: MapMetadata;
  tiles: MapTile[];
  objects: (MapObject | unknown)[];
  fabricae: (PlacedFabrica | unknown)[];
}

/** The fields of a placed prop that travel to players (no opacity, no gravity flag). */
export type PlacedFabricaMessage = Omit<PlacedFabrica, "opacity" | "gravityEnabled">;

/** "mundus:map-data": the map as the host shows it; sketch objects are not sent. */
export interface MapSnapshot {
  metadata: MapMetadata;
  tiles: MapTile[];
  objects: [];
  fabricae: PlacedFabricaMessage[];
}

/** ISO 8601 UTC with milliseconds and "Z". */
export function nowStamp(): string {
  return new Date().toISOString();
}

/** The metadata of a new map: a new id, the name, both times now, version 1, metrica 1. */
export function createMapDocument(name: string): MapMetadata {
  const now = nowStamp();
  return { id: newId(), name, createdAt: now, updatedAt: now, version: MAP_VERSION, metrica: 1 };
}
