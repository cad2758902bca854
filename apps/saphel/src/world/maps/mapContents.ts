// The open map as a file document, as the snapshot players receive, and as
// a save takes it: at once and cheaply (the tiles' grids copied into a few
// typed arrays that can move to another thread without a further copy),
// turned into the file's text afterwards.
import type { MundusState, PlacedFabricaEntry, SketchObjectEntry } from "../store/mundusState";
import { TILE_POINT_COUNT } from "../terrain/tileConstants";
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

/**
 * The open map at the moment of a save: its metadata, objects and props as
 * written, and its tiles' grids copied end to end into one array per grid
 * (tile i's points at i · TILE_POINT_COUNT), a few copies instead of four per
 * tile, that can move to another thread whole.
 */
export interface MapCapture {
  metadata: MapMetadata;
  /** Where each tile stands, in the file's order. */
  tiles: { x: number; z: number }[];
  grids: TileGrids;
  objects: unknown[];
  fabricae: unknown[];
}

/**
 * The open map as the next save writes it (null without one); `buildMapDocument`
 * of the same moment. `spare` may give arrays of the right length to take the
 * grids into (every point is written).
 */
export function captureMap(
  state: Contents,
  spare: (points: number) => TileGrids | null = () => null,
): MapCapture | null {
  if (!state.currentMap) return null;
  const tiles = [...state.tiles.values()];
  return {
    metadata: { ...state.currentMap, metrica: state.metrica },
    tiles: tiles.map(({ x, z }) => ({ x, z })),
    grids: gridsEndToEnd(tiles, spare),
    objects: [...[...state.objects.values()].map(objectRecord), ...state._keptObjects],
    fabricae: [...[...state.fabricae.values()].map(fabricaRecord), ...state._keptFabricae],
  };
}

/** The tiles' grids copied end to end, tile i's points at i · TILE_POINT_COUNT. */
function gridsEndToEnd(tiles: readonly TileGrids[], spare: (points: number) => TileGrids | null): TileGrids {
  const count = tiles.length * TILE_POINT_COUNT;
  const grids: TileGrids = spare(count) ?? {
    heights: new Float64Array(count),
    colors: new Uint32Array(count),
    waterLevels: new Float64Array(count),
    waterColors: new Uint32Array(count),
  };
  tiles.forEach((tile, i) => {
    const at = i * TILE_POINT_COUNT;
    grids.heights.set(tile.heights, at);
    grids.colors.set(tile.colors, at);
    grids.waterLevels.set(tile.waterLevels, at);
    grids.waterColors.set(tile.waterColors, at);
  });
  return grids;
}

/** Tile i of a capture, its grids as views into the capture's arrays. */
export function capturedTile(capture: Pick<MapCapture, "tiles" | "grids">, i: number): TileCopy {
  const from = i * TILE_POINT_COUNT;
  const to = from + TILE_POINT_COUNT;
  const { heights, colors, waterLevels, waterColors } = capture.grids;
  return {
    ...capture.tiles[i],
    heights: heights.subarray(from, to),
    colors: colors.subarray(from, to),
    waterLevels: waterLevels.subarray(from, to),
    waterColors: waterColors.subarray(from, to),
  };
}

/**
 * What a player receives, taken at once: the snapshot's records with only
 * where each tile stands, and the tiles' grids end to end as a save takes them.
 */
export interface SnapshotCapture {
  records: Omit<MapSnapshot, "tiles"> & { tiles: { x: number; z: number }[] };
  grids: TileGrids;
}

export function captureMapSnapshot(state: Contents): SnapshotCapture | null {
  if (!state.currentMap) return null;
  const tiles = [...state.tiles.values()];
  return {
    records: {
      metadata: { ...state.currentMap, metrica: state.metrica },
      tiles: tiles.map(({ x, z }) => ({ x, z })),
      objects: [],
      fabricae: [...state.fabricae.values()].map(placedMessage),
    },
    grids: gridsEndToEnd(tiles, () => null),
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
