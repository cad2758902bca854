// Reading the map messages a peer sends. They pass the same check as map
// files; what fails it is dropped with a warning naming the field. The whole
// map travels packed ("packing" names how, "data" holds it); one sent as it
// is, or packed as JSON text, is read as well.
import {
  MAX_JOINED_LENGTH,
  packBytesOffThread,
  PACKING,
  PendingPayload,
  SerializedPayload,
  UnpackedData,
  unpackBytes,
  unpackedText,
  unpackText,
} from "../../sessions";
import type { SnapshotCapture } from "../maps/mapContents";
import { readSnapshotBytes, snapshotBytes } from "./gridBytes";
import {
  checkMapDocument,
  checkPlacedFabrica,
  MapShapeError,
  position,
  readFabricaRecord,
  rotation,
  type CheckedMap,
  type ShownFabrica,
} from "../maps/mapShape";
import type { Vec3Record } from "../maps/mapDocument";

type Fields = Record<string, unknown>;

/** Says in the console that a peer's message was dropped, and why. */
export function warnDropped(type: string, from: string, error: unknown): void {
  console.warn("[DUDEZI] Dropped", type, "from", from + ":", error instanceof Error ? error.message : error);
}

function fields(payload: unknown, where: string): Fields {
  if (typeof payload !== "object" || payload === null || Array.isArray(payload))
    throw new MapShapeError(`${where} is not an object`);
  return payload as Fields;
}

function instanceId(value: unknown, where: string): string {
  if (typeof value !== "string" || value === "" || value.length > 200) throw new MapShapeError(`${where} is not an id`);
  return value;
}

/** "mundus:map-data": the host's map; sketch objects are never part of it. */
export function readMapData(payload: unknown): CheckedMap {
  const map = checkMapDocument(payload, "mundus:map-data");
  return { ...map, objects: [] };
}

/**
 * The map as bytes (gridBytes.ts), gzipped and written as base64: grids of
 * heights that are each their own decimal pack to a fifth of their JSON
 * text, and are read back without parsing a number.
 */
export const GRIDS_PACKING = "gzip-base64-grids";

async function snapshotText(capture: SnapshotCapture): Promise<SerializedPayload> {
  // Gzip of a big map takes long: the page goes on meanwhile.
  const data = await packBytesOffThread(() => snapshotBytes(capture));
  return new SerializedPayload(JSON.stringify({ packing: GRIDS_PACKING, data }));
}

/** The "mundus:map-data" payload of a map snapshot: its bytes packed. */
export function packMapSnapshot(capture: SnapshotCapture): PendingPayload {
  return new PendingPayload(snapshotText(capture));
}

/** Whether a "mundus:map-data" payload is a packed map (rather than none, or the map itself). */
export function isPackedMapData(payload: unknown): payload is Fields {
  return typeof payload === "object" && payload !== null && "packing" in payload;
}

/**
 * A packed "mundus:map-data" payload unpacked and checked: the map's bytes
 * (GRIDS_PACKING) or its JSON text (PACKING). Fails naming what is wrong: an
 * unknown packing, damaged or cut-short data, data that is not a map.
 */
export async function readPackedMapData(payload: Fields): Promise<CheckedMap> {
  if (payload.packing !== GRIDS_PACKING && payload.packing !== PACKING)
    throw new MapShapeError(`mundus:map-data is packed in an unknown way`);
  const { data } = payload;
  // Data unpacked as it arrived, or the packed text itself.
  if (typeof data !== "string" && !(data instanceof UnpackedData))
    throw new MapShapeError("mundus:map-data.data is not text");
  if (payload.packing === GRIDS_PACKING)
    return readSnapshotBytes(typeof data === "string" ? await unpackBytes(data, MAX_JOINED_LENGTH) : await data.bytes);
  const text = typeof data === "string" ? await unpackText(data, MAX_JOINED_LENGTH) : await unpackedText(data);
  let map: unknown;
  try {
    map = JSON.parse(text);
  } catch (error) {
    throw new MapShapeError(`mundus:map-data holds no map: ${error instanceof Error ? error.message : String(error)}`);
  }
  return readMapData(map);
}

/** "mundus:fabrica-placed": the prop under the host's id, with its record. */
export function readFabricaPlaced(payload: unknown): ShownFabrica {
  const entry = checkPlacedFabrica(payload, "mundus:fabrica-placed");
  return { entry, record: readFabricaRecord({ ...entry, embedded: true }, "mundus:fabrica-placed") };
}

export interface FabricaMoved {
  id: string;
  position?: Vec3Record;
  rotation?: Vec3Record;
  scale?: number;
}

/** "mundus:fabrica-moved": the id and whichever of position, rotation and scale it holds. */
export function readFabricaMoved(payload: unknown): FabricaMoved {
  const f = fields(payload, "mundus:fabrica-moved");
  const moved: FabricaMoved = { id: instanceId(f.id, "mundus:fabrica-moved.id") };
  if (f.position !== undefined) moved.position = position(f.position, "mundus:fabrica-moved.position");
  if (f.rotation !== undefined) moved.rotation = rotation(f.rotation, "mundus:fabrica-moved.rotation");
  if (f.scale !== undefined) {
    const checked = checkPlacedFabrica(
      {
        id: moved.id,
        fabricaId: "",
        name: "",
        position: { x: 0, y: 0, z: 0 },
        rotation: { x: 0, y: 0, z: 0 },
        scale: f.scale,
        embedded: false,
      },
      "mundus:fabrica-moved",
    );
    moved.scale = checked.scale;
  }
  return moved;
}

/** "mundus:fabrica-removed": the id. */
export function readFabricaRemoved(payload: unknown): string {
  return instanceId(fields(payload, "mundus:fabrica-removed").id, "mundus:fabrica-removed.id");
}
