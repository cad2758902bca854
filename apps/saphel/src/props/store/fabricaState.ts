// The shape of the prop editor's store, gathered from its slices.
import type { Camera, Group, Mesh, Object3D, Scene, Vector3Like } from "three";
import type {
  FabricaPrimitive,
  FabricaProperties,
  FabricaRecord,
  FabricaSize,
  FabricaType,
  MeepleBase,
  PaperSide,
} from "../fabricaRecord";
import type { SkippedFile } from "../../workspace/skippedFiles";
import type { DocumentState } from "../../frame/documents/documentLifecycle";
import type { PropKey } from "./propDocument";

export type FabricaTool = "select" | "move" | "rotate" | "scale" | "paint" | "teddy";
export type FabricaContext = "browser" | "create-select" | "editing-prefab" | "editing-inworld";

/** A prop as handed out by `saveFabrica`: the record and its pictures by side ("front_image", …). */
export interface FabricaExportDocument {
  version: 1;
  fabrica: FabricaRecord;
  assets: Record<string, string>;
}

/** A primitive as the palette makes it, before the store gives it an id. */
export type NewPrimitive = Omit<FabricaPrimitive, "id">;
export type Point3 = Vector3Like;

export interface DocumentSlice {
  /** The prop being edited; replaced, never changed in place, by every action. */
  current: FabricaRecord | null;
  /** Snapshots, oldest first, at most 50; the one at `historyIndex` equals `current`. */
  history: FabricaRecord[];
  historyIndex: number;
  /** Unsaved changes exist: the history stands elsewhere than at the saved snapshot, or the name or description was typed since. */
  isDirty: boolean;
  /** The snapshot that was saved last (compared by identity), or null when none is in reach. */
  savedSnapshot: FabricaRecord | null;
  /** How many times the name or description was typed since the prop was opened, and at the last save. */
  textEdits: number;
  savedTextEdits: number;
  /** Makes a new prop the open one (it exists only here until saved); false when the editor kept its prop. */
  newFabrica(type: FabricaType): Promise<boolean>;
  /** Makes a prop handed in from elsewhere (a placed prop, a token) the open one, as a prop not yet saved. */
  loadFabrica(record: FabricaRecord): Promise<boolean>;
  /**
   * Opens the library prop of this id as its file holds it now, after the
   * open prop's save in flight. Throws when the file cannot be read whole;
   * the prop is then not open, and the editor holds nothing.
   */
  openFabrica(id: string): Promise<boolean>;
  /** Waits for the open prop's save in flight, then holds no prop. */
  closeFabrica(): Promise<boolean>;
  /** Where the open prop stands in its lifecycle: open, failed (with why), its save in flight. */
  fabricaStatus(): DocumentState<PropKey>;
  saveFabrica(): FabricaExportDocument | null;
  pushHistory(): void;
  undo(): void;
  redo(): void;
  markClean(): void;
}

export interface EditsSlice {
  selectedPrimitiveId: string | null;
  tool: FabricaTool;
  paintColor: string;
  currentSide: PaperSide;
  /** Why the last edit was refused or the last listing failed, for the user; null when nothing went wrong. */
  error: string | null;
  clearError(): void;
  setTool(tool: FabricaTool): void;
  setCurrentSide(side: PaperSide): void;
  setPaintColor(colour: string): void;
  selectPrimitive(id: string | null): void;
  setSideImage(side: PaperSide, dataUrl: string | null): void;
  addPrimitive(primitive: NewPrimitive): string | null;
  updatePrimitive(id: string, fields: Partial<NewPrimitive>): void;
  removePrimitive(id: string): void;
  paintPrimitive(id: string, colour: string): void;
  paintSelectedPrimitive(): void;
  updateSize(size: Partial<FabricaSize>): void;
  updateProperties(properties: Partial<FabricaProperties>): void;
  updateMeepleData(base: Partial<MeepleBase>): void;
  setName(name: string): void;
  setDescription(description: string): void;
}

export interface SceneSlice {
  scene: Scene | null;
  camera: Camera | null;
  /** The group "fabrica" the store keeps in `scene`. */
  fabricaMesh: Group | null;
  /** The "meeple-base" the store keeps in `scene`. */
  baseMesh: Mesh | null;
  /** Why the prop's meshes could not all be built (they show placeholders); null when they were. */
  meshError: string | null;
  setScene(scene: Scene | null, camera: Camera | null): void;
  rebuildFabricaMesh(): void;
  rebuildBaseMesh(): void;
}

export interface LibrarySlice {
  context: FabricaContext;
  prefabs: FabricaRecord[];
  /** Prop files the last listing could not read, each with the reason; the prop browser shows them. */
  skippedPrefabs: SkippedFile[];
  prefabsLoading: boolean;
  /** Why the last listing of the fabricae failed, until one succeeds. */
  listError: string | null;
  workspacePath: string | null;
  inWorldPosition: Point3 | null;
  inWorldPreviewMesh: Object3D | null;
  setContext(context: FabricaContext): void;
  setWorkspace(path: string | null): void;
  loadPrefabs(): Promise<void>;
  savePrefab(): Promise<void>;
  deletePrefab(fabricaId: string): Promise<void>;
  duplicatePrefab(record: FabricaRecord): Promise<void>;
  startInWorldEditing(position: Point3): void;
  updateInWorldPosition(position: Point3): void;
  finishInWorldEditing(): FabricaRecord | null;
  cancelInWorldEditing(): void;
}

export type FabricaState = DocumentSlice & EditsSlice & SceneSlice & LibrarySlice;
export type SetFabricaState = (partial: Partial<FabricaState>) => void;
export type GetFabricaState = () => FabricaState;
