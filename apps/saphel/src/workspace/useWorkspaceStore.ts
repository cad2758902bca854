// The open workspace: where it is, its packs, the all-packs index that the
// editors search, the one pack open for authoring and the record selected in
// it. Every record change writes the record's file first, then the state.
// Text typed into a record is written when typing pauses, and always before
// the pack is read again or closed, another record is chosen, or the window
// goes.
import { create } from "zustand";
import { errorText } from "./errorText";
import { workspacePathSetting } from "./workspacePathSetting";
import { isDesktop } from "../host/isDesktop";
import type { WorkspaceDirHandle } from "./dirHandle";
import type { SkippedFile } from "./skippedFiles";
import { ensureHandlePermission, loadWorkspaceHandle } from "./handleStore";
import { createKeyedQueue } from "./keyedQueue";
import { createWaitingWrites } from "./waitingWrites";
import { INDEX_KEYS, KINDS, mergeRecord, newRecord, type IndexKey, type KindKey } from "./kinds";
import { newManifest } from "./manifest";
import { newId } from "./newId";
import { checkWorkspaceFolder, WorkspaceFolderError } from "./workspaceFolderCheck";
import type {
  ArsRecord,
  CharacterRecord,
  ContentPack,
  ContentPackDescriptor,
  ContentPackManifest,
  DictionaryTermRecord,
  GambitRecord,
  LoculusRecord,
  ModuleRecord,
  PackIndex,
  PackRecord,
  TagRecord,
  VirtusRecord,
  VivorumRecord,
} from "./records";
import {
  createPackFolder,
  deletePackRecord,
  isWorkspaceSupported,
  loadPackIndex,
  pickWorkspaceFolder,
  readFragmentum,
  scanWorkspacePacks,
  writePackManifest,
  writePackRecord,
} from "./workspaceAccess";

export const NO_ACTIVE_FRAGMENTUM = "No active fragmentum";

/** Quiet time after the last typed change of a record before it is written. */
export const TYPING_PAUSE_MS = 300;

export interface WorkspaceIndexFields {
  allTags: TagRecord[];
  allDictionary: DictionaryTermRecord[];
  allGambits: GambitRecord[];
  allVirtutes: VirtusRecord[];
  allArtes: ArsRecord[];
  allModules: ModuleRecord[];
  allVivora: VivorumRecord[];
}

export interface WorkspaceFields extends WorkspaceIndexFields {
  isSupported: boolean;
  workspacePath: string | null;
  workspaceHandle: WorkspaceDirHandle | null;
  fragmenta: ContentPackDescriptor[];
  /**
   * What the last scan could not read, each file with the reason: pack
   * folders left out, and record files that kept a kind of a pack out of
   * the all-packs index. The pack list shows them.
   */
  skippedFiles: SkippedFile[];
  activeFragmentum: ContentPackDescriptor | null;
  activePack: ContentPack | null;
  selectedType: KindKey;
  selectedId: string | null;
  isLoading: boolean;
  error: string | null;
  /** Milliseconds since 1970 of the last record or manifest write. */
  lastSaved: number | null;
}

/** The named fields of a record type, without its index signature. */
type KnownKeys<T> = keyof { [K in keyof T as string extends K ? never : number extends K ? never : K]: T[K] };
/** Fields an add or update takes: the kind's named fields (typed) and any others; never the id. */
export type RecordFields<R> = Partial<Pick<R, Exclude<KnownKeys<R>, "id">>> & Record<string, unknown>;
type Fields<R> = RecordFields<R>;
/**
 * What an update applies: fields, or a function that makes them from the
 * record as it is stored when the update's turn comes (after every earlier
 * write of the record). Edits of nested values (a gambit's outcomes, an ars's
 * abilities) use the function, so a second edit made while the first is being
 * written builds on the first instead of overwriting it.
 */
export type RecordChange<R> = Fields<R> | ((stored: R) => Fields<R>);

export interface UpdateOptions {
  /**
   * A change typed into a field: it waits with the record's other typed
   * changes until typing pauses, and all go to the file in one write.
   */
  typing?: boolean;
}

interface KindActions<Name extends string, R> {
  add: { [K in `add${Name}`]: (fields?: Fields<R>) => Promise<string> };
  update: {
    [K in `update${Name}`]: (id: string, change: RecordChange<R>, options?: UpdateOptions) => Promise<void>;
  };
  delete: { [K in `delete${Name}`]: (id: string) => Promise<void> };
}
type Actions<Name extends string, R> = KindActions<Name, R>["add"] &
  KindActions<Name, R>["update"] &
  KindActions<Name, R>["delete"];

export type RecordActions = Actions<"Character", CharacterRecord> &
  Actions<"Gambit", GambitRecord> &
  Actions<"Module", ModuleRecord> &
  Actions<"Loculus", LoculusRecord> &
  Actions<"Tag", TagRecord> &
  Actions<"Dictionary", DictionaryTermRecord> &
  Actions<"Virtus", VirtusRecord> &
  Actions<"Ars", ArsRecord> &
  Actions<"Vivorum", VivorumRecord>;

export interface WorkspaceActions {
  init(): Promise<void>;
  openWorkspace(): Promise<void>;
  closeWorkspace(): void;
  refreshBundles(): Promise<void>;
  createFragmentum(name: string, extra?: Record<string, unknown>): Promise<void>;
  openFragmentum(descriptor: ContentPackDescriptor): Promise<void>;
  closeFragmentum(): void;
  select(kind: KindKey, id: string | null): void;
  updateManifest(fields: Partial<ContentPackManifest>): Promise<void>;
  /**
   * Writes a deleted record of `pack` back, as it was, at its former place in
   * the list (an undone delete). Fails once another pack is open.
   */
  restoreRecord(pack: ContentPackDescriptor, kind: KindKey, record: PackRecord, at: number): Promise<void>;
  /**
   * Writes every typed change still waiting now; resolves when those writes,
   * and the typed writes under way, ended, with a line for each that failed
   * naming its record and the reason. The first is shown with the
   * workspace's errors (as well as in its editor, when that is still shown),
   * unless `leaving`: the screen is going, and its caller tells them where
   * the user goes.
   */
  flushRecordWrites(options?: { leaving?: boolean }): Promise<string[]>;
}

export type WorkspaceState = WorkspaceFields & WorkspaceActions & RecordActions;

/** The index field of each indexed kind. */
export const INDEX_FIELD: Readonly<Record<IndexKey, keyof WorkspaceIndexFields>> = {
  tags: "allTags",
  dictionary: "allDictionary",
  gambits: "allGambits",
  virtutes: "allVirtutes",
  artes: "allArtes",
  modules: "allModules",
  vivora: "allVivora",
};

/** How a failure names a record of each kind. */
const KIND_NOUNS: Record<KindKey, string> = {
  character: "character",
  gambit: "gambit",
  module: "module",
  loculus: "loculus",
  tag: "tag",
  dictionary: "term",
  virtus: "virtus",
  ars: "ars",
  vivorum: "vivorum",
};

/** A failed write of a record as the user reads it: which record, and why. */
function recordWriteFailureText(kind: KindKey, record: PackRecord | undefined, error: unknown): string {
  const name = typeof record?.name === "string" ? record.name.trim() : "";
  const which = name ? `the ${KIND_NOUNS[kind]} "${name}"` : `an unnamed ${KIND_NOUNS[kind]}`;
  return `Could not save ${which}: ${errorText(error)}`;
}

const ACTION_NAMES: Record<KindKey, string> = {
  character: "Character",
  gambit: "Gambit",
  module: "Module",
  loculus: "Loculus",
  tag: "Tag",
  dictionary: "Dictionary",
  virtus: "Virtus",
  ars: "Ars",
  vivorum: "Vivorum",
};

function emptyIndexFields(): WorkspaceIndexFields {
  return {
    allTags: [],
    allDictionary: [],
    allGambits: [],
    allVirtutes: [],
    allArtes: [],
    allModules: [],
    allVivora: [],
  };
}

/** Scans a workspace and builds the all-packs index from every pack, in scan order. */
async function loadWorkspace(root: string, handle: WorkspaceDirHandle | null) {
  const scanned = await scanWorkspacePacks(root, handle);
  const fragmenta = scanned.items;
  const indexes: PackIndex[] = await Promise.all(fragmenta.map((descriptor) => loadPackIndex(descriptor)));
  const index = emptyIndexFields() as unknown as Record<string, PackRecord[]>;
  for (const key of INDEX_KEYS) index[INDEX_FIELD[key]] = indexes.flatMap((packIndex) => packIndex[key] ?? []);
  const skippedFiles: SkippedFile[] = [
    ...scanned.skipped,
    ...indexes.flatMap((packIndex) => (packIndex.unread ?? []).map(({ file, reason }) => ({ file, reason }))),
  ];
  return { fragmenta, skippedFiles, ...(index as unknown as WorkspaceIndexFields) };
}

/** Same pack as the descriptor an action started with (it may have been closed or replaced meanwhile). */
function samePack(a: ContentPackDescriptor | null, b: ContentPackDescriptor): boolean {
  return a !== null && a.path === b.path && a.source === b.source && a.handle === b.handle;
}

/** The fields of a page without a workspace: no root, no packs, no index, nothing open or selected. */
function noWorkspaceFields() {
  return {
    workspacePath: null,
    workspaceHandle: null,
    fragmenta: [],
    skippedFiles: [],
    ...emptyIndexFields(),
    activeFragmentum: null,
    activePack: null,
    selectedId: null,
  };
}

export function initialWorkspaceFields(): WorkspaceFields {
  return {
    isSupported: isWorkspaceSupported(),
    ...noWorkspaceFields(),
    selectedType: "gambit",
    isLoading: false,
    error: null,
    lastSaved: null,
  };
}

export const useWorkspaceStore = create<WorkspaceState>()((set, get) => {
  // A remembered folder that the host's file scope refuses (settings written
  // by hand or by an earlier version) is forgotten, with the reason shown:
  // nothing could ever be saved there.
  async function restorable(path: string): Promise<boolean> {
    try {
      await checkWorkspaceFolder(path);
      return true;
    } catch (error) {
      if (!(error instanceof WorkspaceFolderError) || error.refusal === "unusable") return true;
      console.error("Failed to restore workspace:", error.message);
      set({ error: error.message });
      await workspacePathSetting().save(null);
      return false;
    }
  }

  // Writes of one record (or of one pack's manifest) run one after another,
  // each merging over the state the previous one left, so no edit is lost.
  const queue = createKeyedQueue();
  const recordKey = (pack: ContentPackDescriptor, kind: KindKey, id: string) =>
    `${pack.source}\u0000${pack.path}\u0000${kind}\u0000${id}`;
  const typed = createWaitingWrites<RecordChange<PackRecord>>(TYPING_PAUSE_MS);
  /**
   * A record as last written after its pack was closed (a typed change
   * written on the way out): a later write of it builds on that.
   */
  const writtenAfterClose = new Map<string, PackRecord>();
  /** Each record whose last typed write failed, as that write would have left it, by key: a failure names it. */
  const unwritten = new Map<string, { kind: KindKey; record: PackRecord }>();

  // The window goes: what waits is written now, and while it is being
  // written the page asks to stay, so closing at once loses nothing.
  if (typeof window !== "undefined" && typeof window.addEventListener === "function")
    window.addEventListener("beforeunload", (event) => {
      void useWorkspaceStore.getState().flushRecordWrites();
      if (typed.busy()) event.preventDefault();
    });

  function recordActions(kind: KindKey) {
    const info = KINDS[kind];
    const indexField = info.indexKey ? INDEX_FIELD[info.indexKey] : null;

    async function add(fields: Record<string, unknown> = {}): Promise<string> {
      const { activeFragmentum: pack, activePack } = get();
      if (!pack || !activePack) {
        if (kind === "dictionary") return "";
        throw new Error(NO_ACTIVE_FRAGMENTUM);
      }
      const id = newId();
      const record = newRecord(kind, id, fields, get().allTags);
      await queue(recordKey(pack, kind, id), async () => {
        await writePackRecord(pack, info.folder, id, record);
        const state = get();
        if (!samePack(state.activeFragmentum, pack) || !state.activePack) return;
        const change: Partial<WorkspaceFields> = {
          activePack: { ...state.activePack, [info.packKey]: [...state.activePack[info.packKey], record] },
          selectedType: kind,
          selectedId: id,
          lastSaved: Date.now(),
        };
        if (indexField) (change as Record<string, unknown>)[indexField] = [...state[indexField], record];
        set(change);
      });
      return id;
    }

    /** The record as the open pack holds it; undefined once the pack is no longer open. */
    const storedIn = (pack: ContentPackDescriptor, id: string): PackRecord | undefined => {
      const state = get();
      if (!samePack(state.activeFragmentum, pack) || !state.activePack) return undefined;
      return (state.activePack[info.packKey] as PackRecord[]).find((r) => r.id === id);
    };

    /**
     * Writes changes of a record, in order, each over what the one before
     * made, after every earlier write of the record. A change handed over
     * while its pack was open is written even when the pack closes before
     * its turn (a typed change written on the way out).
     */
    function writeChanges(pack: ContentPackDescriptor, id: string, changes: RecordChange<PackRecord>[]): Promise<void> {
      const key = recordKey(pack, kind, id);
      const handedOver = storedIn(pack, id);
      return queue(key, async () => {
        const open = samePack(get().activeFragmentum, pack) && get().activePack !== null;
        const stored = open ? storedIn(pack, id) : (writtenAfterClose.get(key) ?? handedOver);
        if (!stored) return;
        let merged = stored;
        for (const change of changes)
          merged = mergeRecord(merged, typeof change === "function" ? change(merged) : change);
        try {
          await writePackRecord(pack, info.folder, id, merged);
        } catch (error) {
          unwritten.set(key, { kind, record: merged });
          throw error;
        }
        unwritten.delete(key);
        const after = get();
        if (!samePack(after.activeFragmentum, pack) || !after.activePack) {
          writtenAfterClose.set(key, merged);
          return;
        }
        writtenAfterClose.delete(key);
        const replace = (list: PackRecord[]) => list.map((r) => (r.id === id ? merged : r));
        const next: Partial<WorkspaceFields> = {
          activePack: { ...after.activePack, [info.packKey]: replace(after.activePack[info.packKey]) },
          lastSaved: Date.now(),
        };
        if (indexField) (next as Record<string, unknown>)[indexField] = replace(after[indexField]);
        set(next);
      });
    }

    async function update(id: string, change: RecordChange<PackRecord>, options?: UpdateOptions): Promise<void> {
      const pack = get().activeFragmentum;
      if (!pack || !get().activePack) return;
      const key = recordKey(pack, kind, id);
      if (options?.typing) return typed.add(key, change, (changes) => writeChanges(pack, id, changes));
      // Changes typed before this one are written first, in their order.
      typed.send(key);
      await writeChanges(pack, id, [change]);
    }

    async function remove(id: string): Promise<void> {
      const pack = get().activeFragmentum;
      if (!pack || !get().activePack) return;
      typed.send(recordKey(pack, kind, id));
      await queue(recordKey(pack, kind, id), async () => {
        // A file that could not be removed fails the action and the record stays.
        await deletePackRecord(pack, info.folder, id);
        const state = get();
        if (!samePack(state.activeFragmentum, pack) || !state.activePack) return;
        const without = (list: PackRecord[]) => list.filter((r) => r.id !== id);
        const change: Partial<WorkspaceFields> = {
          activePack: { ...state.activePack, [info.packKey]: without(state.activePack[info.packKey]) },
          selectedId: state.selectedId === id ? null : state.selectedId,
          lastSaved: Date.now(),
        };
        if (indexField) (change as Record<string, unknown>)[indexField] = without(state[indexField]);
        set(change);
      });
    }

    const name = ACTION_NAMES[kind];
    return { [`add${name}`]: add, [`update${name}`]: update, [`delete${name}`]: remove };
  }

  const allRecordActions = Object.assign({}, ...(Object.keys(KINDS) as KindKey[]).map(recordActions)) as RecordActions;

  async function restoreRecord(
    pack: ContentPackDescriptor,
    kind: KindKey,
    record: PackRecord,
    at: number,
  ): Promise<void> {
    const info = KINDS[kind];
    const indexField = info.indexKey ? INDEX_FIELD[info.indexKey] : null;
    if (!samePack(get().activeFragmentum, pack) || !get().activePack) throw new Error("Its pack is no longer open");
    await queue(recordKey(pack, kind, record.id), async () => {
      await writePackRecord(pack, info.folder, record.id, record);
      const state = get();
      if (!samePack(state.activeFragmentum, pack) || !state.activePack) return;
      const list = (state.activePack[info.packKey] as PackRecord[]).filter((r) => r.id !== record.id);
      const follower = list[at]?.id;
      list.splice(Math.min(at, list.length), 0, record);
      const change: Partial<WorkspaceFields> = {
        activePack: { ...state.activePack, [info.packKey]: list },
        lastSaved: Date.now(),
      };
      if (indexField) {
        // In the index too it stands before the record that followed it in its pack.
        const index = (state[indexField] as PackRecord[]).filter((r) => r.id !== record.id);
        const place = follower === undefined ? -1 : index.findIndex((r) => r.id === follower);
        index.splice(place < 0 ? index.length : place, 0, record);
        (change as Record<string, unknown>)[indexField] = index;
      }
      set(change);
    });
  }

  return {
    ...initialWorkspaceFields(),
    ...allRecordActions,
    restoreRecord,

    async flushRecordWrites(options) {
      const failures = (await typed.start()).map(({ key, error }) => {
        const failed = unwritten.get(key);
        const kind = failed?.kind ?? (key.split("\u0000")[2] as KindKey);
        return recordWriteFailureText(kind, failed?.record, error);
      });
      if (failures.length > 0 && !options?.leaving) set({ error: failures[0] });
      return failures;
    },

    async init() {
      if (!isWorkspaceSupported()) return;
      try {
        if (isDesktop()) {
          const path = workspacePathSetting().read();
          if (!path) return;
          if (!(await restorable(path))) return;
          const loaded = await loadWorkspace(path, null);
          set({ workspacePath: path, ...loaded });
          return;
        }
        const handle = await loadWorkspaceHandle();
        if (!handle || !(await ensureHandlePermission(handle))) return;
        const loaded = await loadWorkspace(handle.name, handle);
        set({ workspacePath: handle.name, workspaceHandle: handle, ...loaded });
      } catch (error) {
        console.error("Failed to restore workspace:", error);
      }
    },

    async openWorkspace() {
      set({ isLoading: true, error: null });
      try {
        const choice = await pickWorkspaceFolder();
        if (!choice) {
          set({ isLoading: false });
          return;
        }
        // Refused before anything is remembered: the user picks again.
        await checkWorkspaceFolder(choice.path);
        await get().flushRecordWrites();
        await workspacePathSetting().save(choice.path);
        const handle = choice.handle ?? null;
        const loaded = await loadWorkspace(choice.path, handle);
        set({ workspacePath: choice.path, workspaceHandle: handle, ...loaded, isLoading: false });
      } catch (error) {
        set({ error: error instanceof WorkspaceFolderError ? error.message : errorText(error), isLoading: false });
      }
    },

    closeWorkspace() {
      void get().flushRecordWrites();
      void workspacePathSetting()
        .save(null)
        .catch((error: unknown) => console.error("Failed to save settings:", error));
      set(noWorkspaceFields());
    },

    async refreshBundles() {
      const { workspacePath, workspaceHandle } = get();
      if (workspacePath === null) return;
      await get().flushRecordWrites();
      const loaded = await loadWorkspace(workspacePath, workspaceHandle);
      if (get().workspacePath === workspacePath) set(loaded);
    },

    async createFragmentum(name, extra = {}) {
      const { workspacePath, workspaceHandle } = get();
      if (workspacePath === null) return;
      const manifest = newManifest(name, extra);
      const descriptor = await createPackFolder(workspacePath, name, manifest, workspaceHandle);
      set({ fragmenta: [...get().fragmenta, descriptor] });
      await get().openFragmentum(descriptor);
    },

    async openFragmentum(descriptor) {
      set({ isLoading: true, error: null });
      try {
        await get().flushRecordWrites();
        const pack = await readFragmentum(descriptor);
        set({ activeFragmentum: descriptor, activePack: pack, selectedId: null, isLoading: false });
      } catch (error) {
        set({ error: errorText(error), isLoading: false });
      }
    },

    closeFragmentum() {
      void get().flushRecordWrites();
      set({ activeFragmentum: null, activePack: null, selectedId: null });
    },

    select(kind, id) {
      void get().flushRecordWrites();
      set({ selectedType: kind, selectedId: id });
    },

    async updateManifest(fields) {
      const pack = get().activeFragmentum;
      if (!pack || !get().activePack) return;
      await queue(`${pack.source}\u0000${pack.path}\u0000manifest.json`, async () => {
        const state = get();
        if (!samePack(state.activeFragmentum, pack) || !state.activePack) return;
        const manifest = { ...state.activePack.manifest, ...fields } as ContentPackManifest;
        await writePackManifest(pack, manifest);
        const after = get();
        if (!samePack(after.activeFragmentum, pack) || !after.activePack) return;
        set({ activePack: { ...after.activePack, manifest }, lastSaved: Date.now() });
      });
    },
  };
});
