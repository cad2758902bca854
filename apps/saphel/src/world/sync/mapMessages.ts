// Reading the map messages a peer sends. They pass the same check as map
// files; what fails it is dropped with a warning naming the field.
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
