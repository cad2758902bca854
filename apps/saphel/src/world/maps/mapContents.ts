// The open map as a file document and as the snapshot players receive.
import type { MundusState, PlacedFabricaEntry, SketchObjectEntry } from "../store/mundusState";
import type { MapDocument, MapObject, MapSnapshot, PlacedFabrica } from "./mapDocument";
import { tileToRecord } from "./tileRecords";
import { placedMessage } from "../store/fabricaSlice";

type Contents = Pick<
  MundusState,
  "currentMap" | "metrica" | "tiles" | "objects" | "fabricae" | "_keptObjects" | "_keptFabricae"
>;

function objectRecord(entry: SketchObjectEntry): MapObject {
  const record: MapObject = {
    id: entry.id,
    type: entry.type,
    position: { ...entry.position },
    rotation: { ...entry.rotation },
    scale: { ...entry.scale },
    color: entry.color,
    sketchPoints: entry.sketchPoints.map((p) => ({ x: p.x, y: p.y })),
  };
  if (entry.label !== undefined) record.label = entry.label;
  return record;
}

function fabricaRecord(entry: PlacedFabricaEntry): PlacedFabrica {
  const record: PlacedFabrica = {
    id: entry.id,
    fabricaId: entry.fabricaId,
    name: entry.name,
    position: { ...entry.position },
    rotation: { ...entry.rotation },
    scale: entry.scale,
  } as PlacedFabrica;
  if (entry.opacity !== undefined) record.opacity = entry.opacity;
  if (entry.gravityEnabled !== undefined) record.gravityEnabled = entry.gravityEnabled;
  record.embedded = entry.embedded;
  if (entry.embedded && entry.fabricaData !== undefined) record.fabricaData = entry.fabricaData;
  return record;
}

/** The file document of the open map (null without one); entries kept from the file go back unchanged. */
export function buildMapDocument(state: Contents): MapDocument | null {
  if (!state.currentMap) return null;
  return {
    metadata: { ...state.currentMap, metrica: state.metrica },
    tiles: [...state.tiles.values()].map(tileToRecord),
    objects: [...[...state.objects.values()].map(objectRecord), ...state._keptObjects],
    fabricae: [...[...state.fabricae.values()].map(fabricaRecord), ...state._keptFabricae],
  };
}

/** What a player receives: the map as shown, without sketch objects. */
export function buildMapSnapshot(state: Contents): MapSnapshot | null {
  if (!state.currentMap) return null;
  return {
    metadata: { ...state.currentMap, metrica: state.metrica },
    tiles: [...state.tiles.values()].map(tileToRecord),
    objects: [],
    fabricae: [...state.fabricae.values()].map(placedMessage),
  };
}
