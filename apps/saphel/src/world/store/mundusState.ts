// The shape of the world store, gathered from its slices. Each slice file
// owns one concern and its fields; `useMundusStore` puts them together.
import type {
  Box3Helper,
  Euler,
  Group,
  LineSegments,
  Mesh,
  Object3D,
  PerspectiveCamera,
  Raycaster,
  Scene,
  Vector2,
  Vector3,
  WebGLRenderer,
  WebGLRenderTarget,
} from "three";
import type { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import type { EffectComposer } from "three/examples/jsm/postprocessing/EffectComposer.js";
import type { ShaderPass } from "three/examples/jsm/postprocessing/ShaderPass.js";
import type { TransformControls } from "three/examples/jsm/controls/TransformControls.js";
import type { StoreApi } from "zustand";
import type { DocumentStatus } from "../../frame/documents/documentLifecycle";
import type { FabricaRecord, FaceHandles } from "../../props";
import type { TeddyBuildResult, TeddyDrawingPlane } from "../../sketch";
import type { GridLegend } from "../grid/GridLegend";
import type { MapListEntry, MapMetadata, MapObject, MapSnapshot, PlacedFabrica, Vec3Record } from "../maps/mapDocument";
import type { CheckedMap } from "../maps/mapShape";
import type { TerrainTile, TileFill } from "../terrain/tileGrid";
import type { TerrainSnapshot } from "../tools/terrainSnapshot";
import type { SkippedFile } from "../../workspace/skippedFiles";

export type { MapListEntry, MapMetadata, Vec3Record };

export type MundusMode = "forge" | "ludarium";
export type MundusTool = "view" | "select" | "properties" | "expand" | "sculpe" | "paint" | "liquidum" | "fabricate";
export type SculptMode = "raise" | "lower" | "smooth";
export type LiquidMode = "fill" | "remove";

/** The pointer event fields the store reads. */
export interface WorldPointerEvent {
  button: number;
  buttons: number;
  clientX: number;
  clientY: number;
}

export interface ViewSlice {
  mode: MundusMode;
  initialized: boolean;
  renderer: WebGLRenderer | null;
  scene: Scene | null;
  camera: PerspectiveCamera | null;
  controls: OrbitControls | null;
  container: HTMLElement | null;
  _composer: EffectComposer | null;
  _desatPass: ShaderPass | null;
  _maskTarget: WebGLRenderTarget | null;
  raycaster: Raycaster;
  mouse: Vector2;
  /** Stops the frame loop, drops listeners and releases what `init` made beside the scene. */
  _teardown: (() => void) | null;
  init(container: HTMLElement): void;
  dispose(): void;
  /** Asks the view for a frame, for a change made to the scene or camera outside the store. */
  requestFrame(): void;
  setMode(mode: MundusMode): void;
  setTool(tool: MundusTool): void;
}

export interface WaterViewSlice {
  isUnderwater: boolean;
  underwaterColor: number | null;
}

/** The live session as the world sees it: whether it broadcasts, and how it sends. */
export interface WorldSession {
  status(): "hosting" | "joined" | "disconnected";
  send(type: string, payload: unknown, to?: string): void;
}

export interface MapSlice {
  currentMap: MapMetadata | null;
  fabulaPath: string | null;
  mapList: MapListEntry[];
  /** Map files of the campaign the last listing could not read, each with the reason; the map menu shows them. */
  skippedMaps: SkippedFile[];
  /** Where the open map is in its lifecycle: only an "open" map is ever written. */
  mapStatus: DocumentStatus;
  /** The open map has changes that are not yet in its file. */
  mapDirty: boolean;
  /** The last failed load, save, listing or deletion as display text; null once one succeeds. */
  mapError: string | null;
  /** Why the last thing the user tried to make was refused (a limit of the map), until dismissed. */
  worldNotice: string | null;
  /** Refuses what the user tried to make: the reason is shown over the view. */
  _refuse(message: string): void;
  dismissWorldNotice(): void;
  /** Counts the maps opened so far (created, loaded, received or deleted): players follow its changes. */
  mapGeneration: number;
  /** True while a map is being put in place: nothing is saved or sent meanwhile. */
  _applyingMap: boolean;
  /** The open map came from the session's host: it is shown, never written to this user's files. */
  _mapFromPeer: boolean;
  /** Sketch objects and props of the open file that cannot be shown here; written back unchanged. */
  _keptObjects: unknown[];
  _keptFabricae: unknown[];
  _session: WorldSession;
  setFabulaPath(path: string | null): Promise<void>;
  refreshMapList(): Promise<void>;
  newMap(name: string): Promise<void>;
  loadMapById(id: string): Promise<void>;
  saveCurrentMap(): Promise<void>;
  renameMap(name: string): Promise<void>;
  deleteCurrentMap(): Promise<void>;
  /** Writes the open map 500 ms after the last change of a burst. */
  _autoSave(): void;
  /** Writes a pending auto-save now instead of later; nothing when none is pending. */
  flushPendingSave(): Promise<void>;
  /**
   * The view goes: the map's unsaved state is taken now and written, and the
   * map is closed until reopened. Resolves with the write's failure as the
   * user reads it (the view is gone: its caller tells it), or null.
   */
  leaveMap(): Promise<string | null>;
  /** The open map as players receive it, or null without one. */
  mapSnapshot(): MapSnapshot | null;
  /** Shows a map received from the session's host in place of the open one; null: the host shares none. */
  applyMapSnapshot(map: CheckedMap | null): Promise<void>;
  /** Runs a change of the shown map after every one queued before it. */
  _queueMapChange<T>(change: () => Promise<T>): Promise<T>;
}

export interface TerrainSlice {
  tiles: Map<string, TerrainTile>;
  metrica: number;
  gridEnabled: boolean;
  gridOverlay: boolean;
  gridMesh: LineSegments | null;
  gridLegend: GridLegend | null;
  _gridUpdateTimeout: ReturnType<typeof setTimeout> | null;
  globalWaterMesh: Mesh | null;
  addTile(x: number, z: number): void;
  /**
   * Adds tiles in order as `addTile` one after another would, each given its
   * grids before its meshes are made: by `fill` (its index in `places`), or
   * as views of the grids of every place end to end, which the tiles then own
   * (the caller gives them up). A place already holding a tile has that
   * tile's grids written again. Skirts and the tile map are made once, at the end.
   * New tiles' meshes are made at once, or "nearest first" (`_tileMeshesWaiting`).
   */
  _addTiles(places: readonly { x: number; z: number }[], fill: TileFill, meshes?: "at once" | "nearest first"): void;
  /**
   * Whether tiles added "nearest first" still wait for their meshes: those
   * nearest the camera are made at once, the rest in short tasks after.
   */
  _tileMeshesWaiting: boolean;
  /** Makes every tile mesh still waiting, now. */
  _finishTileMeshes(): void;
  removeTile(x: number, z: number): void;
  updateGrid(): void;
  _debouncedGridUpdate(): void;
  setGridEnabled(on: boolean): void;
  setGridOverlay(on: boolean): void;
  setMetrica(value: number): void;
  rebuildGlobalWaterMesh(): void;
  /** Hands a new `tiles` map to subscribers after the grids changed in place. */
  _publishTiles(): void;
}

export interface ToolSlice {
  activeTool: MundusTool;
  sculptMode: SculptMode;
  brushSize: number;
  brushStrength: number;
  paintColor: string;
  liquidMode: LiquidMode;
  liquidColor: string;
  liquidOpacity: number;
  _liquidLastPos: { x: number; z: number } | null;
  _liquidInterval: ReturnType<typeof setInterval> | null;
  _sculptInterval: ReturnType<typeof setInterval> | null;
  _sculptLastPos: { x: number; z: number } | null;
  isDrawing: boolean;
  brushIndicator: Object3D | null;
  setSculptMode(mode: SculptMode): void;
  setBrushSize(size: number): void;
  setBrushStrength(strength: number): void;
  setPaintColor(colour: string): void;
  setLiquidMode(mode: LiquidMode): void;
  setLiquidColor(colour: string): void;
  setLiquidOpacity(value: number): void;
  modifyTerrain(x: number, z: number, amount: number): void;
  smoothTerrain(x: number, z: number): void;
  paintTerrain(x: number, z: number, colour: string): void;
  applyLiquid(x: number, z: number): void;
}

export interface HistorySlice {
  historyStack: TerrainSnapshot[];
  redoStack: TerrainSnapshot[];
  _pendingHistorySnapshot: TerrainSnapshot | null;
  /** Starts recording a stroke: tiles are copied as the stroke first changes them. */
  _beginStroke(): void;
  pushHistory(): void;
  undo(): void;
  redo(): void;
  canUndo(): boolean;
  canRedo(): boolean;
}

export interface PointerSlice {
  handlePointerDown(event: WorldPointerEvent): void;
  handlePointerMove(event: WorldPointerEvent): void;
  handlePointerUp(event?: WorldPointerEvent): void;
}

/** A placed prop: its written fields, its scene group and its parsed record. */
export interface PlacedFabricaEntry extends PlacedFabrica {
  mesh: Group;
  fabrica: FabricaRecord;
}

/** A free sketch object: its written fields and its mesh. */
export interface SketchObjectEntry extends MapObject {
  mesh: Mesh;
}

export type WorldTransformMode = "none" | "move" | "rotate" | "scale";

export interface FabricaSlice {
  fabricae: Map<string, PlacedFabricaEntry>;
  selectedFabricaId: string | null;
  _pendingFabricaPosition: Vec3Record | null;
  _draggingFabricaId: string | null;
  _dragOffset: Vec3Record | null;
  worldTransformMode: WorldTransformMode;
  worldTransformControls: TransformControls | null;
  _transformControlsClicked: boolean;
  placeFabrica(record: FabricaRecord, position: Vec3Record, embedded?: boolean, id?: string): string;
  removeFabrica(id: string): void;
  selectFabrica(id: string | null): void;
  updateFabricaTransform(id: string, position?: Vec3Record, rotation?: Vec3Record, scale?: number): void;
  updateFabricaProperties(id: string, properties: { gravityEnabled?: boolean; opacity?: number }): void;
  setWorldTransformMode(mode: WorldTransformMode): void;
  computeFabricaCSG(id: string): Promise<void>;
  /** Sends to every player while this page hosts the session; otherwise nothing. */
  broadcastWhileHosting(type: string, payload: unknown): void;
}

export interface ObjectSlice {
  objects: Map<string, SketchObjectEntry>;
  selectedObjectId: string | null;
  sketchPoints: Vec3Record[];
  addObject(object: Omit<SketchObjectEntry, "id">): string;
  removeObject(id: string): void;
  selectObject(id: string | null): void;
  startSketch(point: Vec3Record): void;
  continueSketch(point: Vec3Record): void;
  finishSketch(): Promise<void>;
  cancelSketch(): void;
}

/** A change the user asked for and the world refused, with why; `seq` counts refusals. */
export interface WorldRefusal {
  text: string;
  seq: number;
}

export interface NoticeSlice {
  worldRefusal: WorldRefusal | null;
  /** Props and sketch objects of the shown map that could not be shown, each with why. */
  unshownContent: string[];
  /** True (with the reason shown) when this user's own maps must stay as they are now. */
  mapChangeRefused(what: string): boolean;
  dismissRefusal(): void;
  /** Records what could not be shown: in place of the earlier lines (a new map) or after them. */
  _noteUnshown(lines: readonly string[], replace: boolean): void;
}

export type EditingTool = "move" | "rotate" | "scale" | "sketch";

/** The prop being built or changed in place. */
export interface EditingPreview {
  fabrica: FabricaRecord;
  position: Vector3;
  rotation: Euler;
  /** Uniform multiplier; the group is scaled by it over metrica. */
  scale: number;
  mesh: Group;
}

export interface EditingSlice {
  editingPreview: EditingPreview | null;
  editingTransformControls: TransformControls | null;
  editingFaceHandles: FaceHandles | null;
  editingTeddyPlane: TeddyDrawingPlane | null;
  editingBoundingBox: Box3Helper | null;
  editingCSGMesh: Mesh | null;
  editingCSGPending: boolean;
  _editingCSGDebounce: ReturnType<typeof setTimeout> | null;
  editingTool: EditingTool;
  editingSelectedPrimitiveId: string | null;
  setEditingPreview(record: FabricaRecord, point: Vec3Record): void;
  updateEditingPreview(record: FabricaRecord): void;
  moveEditingPreview(point: Vec3Record): void;
  rotateEditingPreview(euler: Euler): void;
  scaleEditingPreview(multiplier: number): void;
  setEditingTool(tool: EditingTool): void;
  selectEditingPrimitive(id: string | null, syncToFabricator?: boolean): void;
  syncEditingPrimitiveTransform(): void;
  showEditingPrimitives(): void;
  /** Makes the solid again once changes have paused for `delayMs` (CSG_DEBOUNCE_MS unless given). */
  debouncedRegenerateCSG(delayMs?: number): void;
  regenerateEditingCSG(): Promise<void>;
  startTeddyDrawing(): void;
  setTeddyPlaneOrientation(orientation: unknown): void;
  clearTeddyDrawing(): void;
  cancelTeddyDrawing(): void;
  paintEditingPrimitiveAt(clientX: number, clientY: number, colour: string): void;
  clearEditingPreview(): void;
  commitEditingPreview(): string | null;
  /** Keeps the drawing plane over the preview at 0.75 of the visible height. */
  _fitTeddyPlane(): void;
  _addSketchedPrimitive(result: TeddyBuildResult): void;
  /**
   * Follows an edit of the record in the preview with the least work: a
   * name or other unseen field is only stored, moved parts are only moved,
   * anything else builds the preview anew (`updateEditingPreview`).
   */
  followEditingRecord(record: FabricaRecord): void;
}

export type MundusState = ViewSlice &
  WaterViewSlice &
  MapSlice &
  TerrainSlice &
  ToolSlice &
  HistorySlice &
  PointerSlice &
  FabricaSlice &
  ObjectSlice &
  EditingSlice &
  NoticeSlice;

export type MundusSet = StoreApi<MundusState>["setState"];
export type MundusGet = StoreApi<MundusState>["getState"];
/** One slice: its fields and actions, given the store's set and get. */
export type SliceOf<T> = (set: MundusSet, get: MundusGet) => T;
