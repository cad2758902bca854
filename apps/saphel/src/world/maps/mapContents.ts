// The open map as a file document, as the snapshot players receive, and as
// a save takes it: at once and cheaply (each tile's grids copied whole, as
// typed arrays that can move to another thread without a further copy),
// turned into the file's text afterwards.
import type { MundusState, PlacedFabricaEntry, SketchObjectEntry } from "../store/mundusState";
import type { TileGrids } from "../terrain/tileGrid";
import type { MapDocument, MapMetadata, MapObject, MapSnapshot, PlacedFabrica } from "./mapDocument";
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

/** A tile's grids as they were at the moment of a save. */
export interface TileCopy extends TileGrids {
  x: number;
  z: number;
}

/** The open map at the moment of a save: the file document with its tiles as grid copies. */
export interface MapCapture {
  metadata: MapMetadata;
  tiles: TileCopy[];
  objects: unknown[];
  fabricae: unknown[];
}

function tileCopy(tile: TileCopy): TileCopy {
  return {
    x: tile.x,
    z: tile.z,
    heights: tile.heights.slice(),
    colors: tile.colors.slice(),
    waterLevels: tile.waterLevels.slice(),
    waterColors: tile.waterColors.slice(),
  };
}

/** The open map as the next save writes it (null without one); `buildMapDocument` of the same moment, tiles copied. */
export function captureMap(state: Contents): MapCapture | null {
  if (!state.currentMap) return null;
  return {
    metadata: { ...state.currentMap, metrica: state.metrica },
    tiles: [...state.tiles.values()].map(tileCopy),
    objects: [...[...state.objects.values()].map(objectRecord), ...state._keptObjects],
    fabricae: [...[...state.fabricae.values()].map(fabricaRecord), ...state._keptFabricae],
  };
}

/** The file document of a capture. */
export function capturedDocument(capture: MapCapture): MapDocument {
  return { ...capture, tiles: capture.tiles.map(tileToRecord) };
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
