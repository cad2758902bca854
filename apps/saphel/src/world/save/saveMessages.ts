// The messages between the page and the map-save worker, which turns a map
// taken at the moment of a save into the text of its file off the page's
// thread. The tiles' grids move to the worker (transferred, not copied); a
// prop's data (its record's text, pictures included) goes only when it
// differs from what the worker was last sent for that prop. The worker keeps
// the text it made and hands it over one part at a time, each when the page
// asks for it: the page writes a part before it asks for the next, so no
// part lives on the page longer than its write.
import type { CallRoute } from "../../host/callRoute";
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

/** What the page asks of the text of request `id` once it is made. */
export type MapTextAsk =
  /** Its next part. */
  | { id: number; next: true }
  /** Nothing more: the worker forgets it. */
  | { id: number; drop: true }
  /**
   * Writes it whole, part by part, into the file at `path` (confined to the
   * folder `within`) through the host's route for calls with a body: the
   * first part in place of what the file held, the others appended. The
   * worker forgets it afterwards, written or not.
   */
  | { id: number; write: { route: CallRoute; path: string; within: string } };

export type MapSaveMessage = MapSaveRequest | MapTextAsk;

export type MapSaveReply =
  /** The text is made, in this many parts, of this many bytes in UTF-8; the request's grid arrays come back. */
  | { id: number; ready: number; bytes: number; grids?: TileGrids }
  /** The next part of the text, as asked. */
  | { id: number; part: string }
  /** The request could not be served; the worker forgot what it kept. */
  | { id: number; error: string }
  /** While it writes the text: this many parts are written. */
  | { id: number; wrote: number }
  /** The text is written whole, in this many parts. */
  | { id: number; written: number }
  /** The text could not be written, for the host's reason; the file may hold part of it. */
  | { id: number; failed: string };

/**
 * Characters of one part of a map's text: a part is written to the file by
 * one call to the host, whose channel turns it into JSON and checks it on the
 * page's thread, so a part stays small enough for that to be a short task.
 */
export const MAP_TEXT_PART_CHARS = 1 << 18;
