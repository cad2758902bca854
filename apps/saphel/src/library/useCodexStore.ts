// The content library: the service's list of official packs, and the packs
// whose content has been loaded (workspace or official), of which the enabled
// ones make up the six aggregates. Nothing of it is kept between runs.
import { create } from "zustand";
import { useWorkspaceStore } from "../workspace/useWorkspaceStore";
import { readFragmentum } from "../workspace/workspaceAccess";
import { LIST_LIMITS } from "./archiveLimits";
import { downloadBytes, HttpStatusError, isAbort } from "./boundedDownload";
import {
  aggregate,
  contentOf,
  type CodexAggregates,
  type FragmentumSource,
  type LoadedFragmentum,
} from "./codexContent";
import { ArchiveDownloadError, fetchContentPackArchive } from "./contentPackArchive";
import { parseOfficialList, type OfficialPackEntry } from "./officialPacks";
import { officialListUrl } from "./serviceAddresses";

export interface CodexFields extends CodexAggregates {
  officialFragmenta: OfficialPackEntry[];
  loadedContent: Map<string, LoadedFragmentum>;
  enabledFragmenta: Set<string>;
  isLoadingOfficial: boolean;
  isLoadingContent: boolean;
  error: string | null;
}

export interface CodexActions {
  init(): Promise<void>;
  fetchOfficialFragmenta(): Promise<void>;
  loadFragmentum(packId: string, source: FragmentumSource): Promise<void>;
  enableFragmentum(packId: string): void;
  disableFragmentum(packId: string): void;
  enableAll(): void;
  disableAll(): void;
  refreshAggregated(): void;
}

export type CodexState = CodexFields & CodexActions;

export const LIST_FAILED = "Failed to fetch official fragmenta";
export const LOAD_FAILED = "Failed to load fragmentum";
export const HOST_LOADING_MISSING = "Host content loading not implemented yet";

export function initialCodexFields(): CodexFields {
  return {
    officialFragmenta: [],
    loadedContent: new Map(),
    enabledFragmenta: new Set(),
    isLoadingOfficial: false,
    isLoadingContent: false,
    error: null,
    ...aggregate(new Map(), new Set()),
  };
}

const messageOf = (failure: unknown, fallback: string) =>
  failure instanceof Error && failure.message !== "" ? failure.message : fallback;

async function fetchOfficialList(signal: AbortSignal): Promise<OfficialPackEntry[]> {
  let bytes: Uint8Array;
  try {
    bytes = await downloadBytes(officialListUrl(), { ...LIST_LIMITS, signal });
  } catch (failure) {
    if (failure instanceof HttpStatusError) throw new Error(`${LIST_FAILED}: ${failure.status}`, { cause: failure });
    if (failure instanceof Error && !isAbort(failure))
      throw new Error(`${LIST_FAILED}: ${failure.message}`, { cause: failure });
    throw failure;
  }
  try {
    return parseOfficialList(JSON.parse(new TextDecoder().decode(bytes)));
  } catch (failure) {
    throw new Error(`${LIST_FAILED}: the answer is not a JSON document (${messageOf(failure, "unreadable")})`, {
      cause: failure,
    });
  }
}

async function loadContent(packId: string, source: FragmentumSource, version: string | undefined, signal: AbortSignal) {
  if (source.type === "local") {
    const descriptor = useWorkspaceStore.getState().fragmenta.find((pack) => pack.manifest.id === packId);
    if (!descriptor) throw new Error(`Local fragmentum not found: ${packId}`);
    return contentOf(await readFragmentum(descriptor));
  }
  if (source.type === "official") {
    try {
      return contentOf((await fetchContentPackArchive(packId, { version, signal })).pack);
    } catch (failure) {
      // The store words a refused download without the pack id.
      if (failure instanceof ArchiveDownloadError && failure.status !== undefined) {
        throw new Error(`Failed to download fragmentum: ${failure.status}`, { cause: failure });
      }
      throw failure;
    }
  }
  throw new Error(HOST_LOADING_MISSING);
}

export const useCodexStore = create<CodexState>()((set, get) => {
  // Only the newest fetch of the list, and the newest load of each pack,
  // apply; the one it replaced is aborted.
  let listGeneration = 0;
  let listController: AbortController | null = null;
  const loadGeneration = new Map<string, number>();
  const loadControllers = new Map<string, AbortController>();
  let loadsRunning = 0;

  return {
    ...initialCodexFields(),

    async init() {
      await get().fetchOfficialFragmenta();
      for (const pack of useWorkspaceStore.getState().fragmenta) {
        const { id, name } = pack.manifest;
        await get().loadFragmentum(id, { type: "local", fragmentumId: id, fragmentumName: name });
      }
      get().enableAll();
    },

    async fetchOfficialFragmenta() {
      const generation = ++listGeneration;
      listController?.abort();
      const controller = new AbortController();
      listController = controller;
      set({ isLoadingOfficial: true, error: null });
      try {
        const entries = await fetchOfficialList(controller.signal);
        if (generation !== listGeneration) return;
        set({ officialFragmenta: entries, isLoadingOfficial: false });
      } catch (failure) {
        if (generation !== listGeneration) return;
        console.error(`${LIST_FAILED}:`, failure);
        set({ error: messageOf(failure, LIST_FAILED), isLoadingOfficial: false });
      } finally {
        if (listController === controller) listController = null;
      }
    },

    async loadFragmentum(packId, source) {
      if (get().loadedContent.has(packId)) return;
      const generation = (loadGeneration.get(packId) ?? 0) + 1;
      loadGeneration.set(packId, generation);
      loadControllers.get(packId)?.abort();
      const controller = new AbortController();
      loadControllers.set(packId, controller);
      loadsRunning += 1;
      set({ isLoadingContent: true, error: null });
      const current = () => loadGeneration.get(packId) === generation;
      try {
        const version = get().officialFragmenta.find((entry) => entry.id === packId)?.version;
        const content = await loadContent(packId, source, version, controller.signal);
        if (!current()) return;
        const loadedContent = new Map(get().loadedContent);
        loadedContent.set(packId, { source, content });
        set({ loadedContent });
        get().refreshAggregated();
      } catch (failure) {
        if (!current()) return;
        console.error(`${LOAD_FAILED} ${packId}:`, failure);
        set({ error: messageOf(failure, LOAD_FAILED) });
      } finally {
        loadsRunning -= 1;
        if (loadControllers.get(packId) === controller) loadControllers.delete(packId);
        set({ isLoadingContent: loadsRunning > 0 });
      }
    },

    enableFragmentum(packId) {
      set({ enabledFragmenta: new Set(get().enabledFragmenta).add(packId) });
      get().refreshAggregated();
    },

    disableFragmentum(packId) {
      const enabledFragmenta = new Set(get().enabledFragmenta);
      enabledFragmenta.delete(packId);
      set({ enabledFragmenta });
      get().refreshAggregated();
    },

    enableAll() {
      const { loadedContent, officialFragmenta } = get();
      set({ enabledFragmenta: new Set([...loadedContent.keys(), ...officialFragmenta.map((entry) => entry.id)]) });
      get().refreshAggregated();
    },

    disableAll() {
      set({ enabledFragmenta: new Set() });
      get().refreshAggregated();
    },

    refreshAggregated() {
      const { loadedContent, enabledFragmenta } = get();
      set(aggregate(loadedContent, enabledFragmenta));
    },
  };
});
