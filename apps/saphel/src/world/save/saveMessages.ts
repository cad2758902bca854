// The messages between the page and the map-save worker, which turns a map
// taken at the moment of a save into the text of its file off the page's
// thread. The tiles' grids move to the worker (transferred, not copied); a
// prop's data (its record's text, pictures included) goes only when it
// differs from what the worker was last sent for that prop. The text comes
// back in parts, each a message of its own, so that no single step of the
// page handles the whole of a large file.
import type { MapMetadata } from "../maps/mapDocument";
import type { TileGrids } from "../terrain/tileGrid";

/** A placed prop as sent; `data` and `sameData` stand for its "fabricaData", the last field of its record. */
export type FabricaPart =
  /** Written as it stands (no data of its own, or an entry kept from the file). */
  | { record: unknown }
  /** The record and its data, which the worker keeps for the prop's id. */
  | { record: object; data: string }
  /** The record; its data is what the worker was last sent for the prop's id. */
  | { record: object; sameData: true };

export interface MapSaveRequest {
  id: number;
  metadata: MapMetadata;
  /** Where each tile stands; their grids end to end in `grids` (see `capturedTile`). */
  tiles: { x: number; z: number }[];
  grids: TileGrids;
  objects: unknown[];
  fabricae: FabricaPart[];
}

export type MapSaveReply =
  /** One part of the text, in order. */
  | { id: number; part: string }
  /** The text is complete in this many parts, of this many bytes in UTF-8; the request's grid arrays come back. */
  | { id: number; done: number; bytes: number; grids?: TileGrids }
  /** The request could not be served; the worker forgot what it kept. */
  | { id: number; error: string };

/** A map's file text in parts, and its length in UTF-8 (counted by the worker, so the page need not). */
export interface MapText {
  parts: string[];
  bytes: number;
}

/**
 * Characters of one part of a map's text: a part is written to the file by
 * one call to the host, whose channel turns it into JSON and checks it on the
 * page's thread, so a part stays small enough for that to be a short task.
 */
export const MAP_TEXT_PART_CHARS = 1 << 18;
