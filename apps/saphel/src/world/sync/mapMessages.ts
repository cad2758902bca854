// Reading the map messages a peer sends. They pass the same check as map
// files; what fails it is dropped with a warning naming the field. The whole
// map travels packed ("packing" names how, "data" holds it) unless packing
// would not pay, as it is otherwise.
import { MAX_JOINED_LENGTH, packText, PACKING, PendingPayload, SerializedPayload, unpackText } from "../../sessions";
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

/** Characters of a big map's text packed first, to see whether the whole is worth packing. */
export const PACKING_SAMPLE_CHARS = 1 << 20;
/**
 * A map is sent packed when a sample of its text packs to at most this
 * share of it. Sculpted and painted ground packs to a tenth of its text and
 * is sent far sooner packed; ground whose every height is a different
 * decimal packs only to about a third, and packing and unpacking it costs
 * more time than the bytes it saves on the channel.
 */
export const WORTH_PACKING = 0.25;

async function mapDataText(json: string): Promise<SerializedPayload> {
  if (json.length > 4 * PACKING_SAMPLE_CHARS) {
    const from = Math.floor((json.length - PACKING_SAMPLE_CHARS) / 2);
    const sample = json.slice(from, from + PACKING_SAMPLE_CHARS);
    if ((await packText(sample)).length > sample.length * WORTH_PACKING) return new SerializedPayload(json);
  }
  const data = await packText(json);
  return new SerializedPayload(JSON.stringify({ packing: PACKING, data }));
}

/** The "mundus:map-data" payload of a map's JSON text: the text packed, or as it is where packing does not pay. */
export function packMapData(json: string): PendingPayload {
  return new PendingPayload(mapDataText(json));
}

/** Whether a "mundus:map-data" payload is a packed map (rather than none, or the map itself). */
export function isPackedMapData(payload: unknown): payload is Fields {
  return typeof payload === "object" && payload !== null && "packing" in payload;
}

/**
 * A packed "mundus:map-data" payload unpacked and checked. Fails naming what
 * is wrong: an unknown packing, damaged or cut-short data, text that is not
 * a map.
 */
export async function readPackedMapData(payload: Fields): Promise<CheckedMap> {
  if (payload.packing !== PACKING) throw new MapShapeError(`mundus:map-data is packed in an unknown way`);
  if (typeof payload.data !== "string") throw new MapShapeError("mundus:map-data.data is not text");
  const text = await unpackText(payload.data, MAX_JOINED_LENGTH);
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
