// The shape of the world store, gathered from its slices. Each slice file
// owns one concern and its fields; `useMundusStore` puts them together.
import type {
  LineSegments,
  Mesh,
  Object3D,
  PerspectiveCamera,
  Raycaster,
  Scene,
  Vector2,
  WebGLRenderer,
  WebGLRenderTarget,
} from "three";
import type { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import type { EffectComposer } from "three/examples/jsm/postprocessing/EffectComposer.js";
import type { ShaderPass } from "three/examples/jsm/postprocessing/ShaderPass.js";
import type { StoreApi } from "zustand";
import type { GridLegend } from "../grid/GridLegend";
import type { TerrainTile } from "../terrain/tileGrid";
import type { TerrainSnapshot } from "../tools/terrainSnapshot";

export type MundusMode = "forge" | "ludarium";
export type MundusTool = "view" | "select" | "expand" | "sculpe" | "paint" | "liquidum" | "fabricate";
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
  setMode(mode: MundusMode): void;
  setTool(tool: MundusTool): void;
}

export interface WaterViewSlice {
  isUnderwater: boolean;
  underwaterColor: number | null;
}

export interface MapMetadata {
  id: string;
  name: string;
  createdAt: string;
  updatedAt: string;
  version: number;
  metrica: number;
}

export interface MapListEntry {
  id: string;
  name: string;
}

export interface MapSlice {
  currentMap: MapMetadata | null;
  fabulaPath: string | null;
  mapList: MapListEntry[];
  _saveTimeout: ReturnType<typeof setTimeout> | null;
  /** Writes the open map 500 ms after the last change of a burst. */
  _autoSave(): void;
  saveCurrentMap(): Promise<void>;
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

/** Fields of placed props, sketch objects and in-world editing, at their defaults. */
export interface PlacementFields {
  objects: Map<string, unknown>;
  selectedObjectId: string | null;
  fabricae: Map<string, unknown>;
  selectedFabricaId: string | null;
  _pendingFabricaPosition: { x: number; y: number; z: number } | null;
  _draggingFabricaId: string | null;
  _dragOffset: { x: number; y: number; z: number } | null;
  worldTransformMode: "none" | "move" | "rotate" | "scale";
  worldTransformControls: Object3D | null;
  _transformControlsClicked: boolean;
  sketchPoints: { x: number; y: number; z: number }[];
  editingPreview: Object3D | null;
  editingTransformControls: Object3D | null;
  editingFaceHandles: Object3D | null;
  editingTeddyPlane: Object3D | null;
  editingBoundingBox: Object3D | null;
  editingCSGMesh: Object3D | null;
  editingCSGPending: boolean;
  _editingCSGDebounce: ReturnType<typeof setTimeout> | null;
  editingTool: "move" | "rotate" | "scale";
  editingSelectedPrimitiveId: string | null;
}

export type MundusState = ViewSlice &
  WaterViewSlice &
  MapSlice &
  TerrainSlice &
  ToolSlice &
  HistorySlice &
  PointerSlice &
  PlacementFields;

export type MundusSet = StoreApi<MundusState>["setState"];
export type MundusGet = StoreApi<MundusState>["getState"];
/** One slice: its fields and actions, given the store's set and get. */
export type SliceOf<T> = (set: MundusSet, get: MundusGet) => T;
