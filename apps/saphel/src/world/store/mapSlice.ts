// The open map: choosing the campaign folder, listing, creating, loading,
// saving, renaming and deleting maps, the debounced auto-save and the map a
// player receives from the session's host. The map is an open document of
// the shared lifecycle: it is open only once its file was read and shown
// whole, it is written only while it is open and shown, a pending save is
// written before another map, another campaign or a new view takes its place,
// and a view that goes takes its last state with it to the file.
import { createDocumentLifecycle, type DocumentState } from "../../frame/documents/documentLifecycle";
import { errorText } from "../../workspace/errorText";
import { buildMapSnapshot, captureMap, type MapCapture } from "../maps/mapContents";
import { createMapDocument, nowStamp } from "../maps/mapDocument";
import { deleteMapFile, listMaps, mapFilePath, readMapFile, writeMapParts } from "../maps/mapFiles";
import { UnreadableFileError } from "../../workspace/skippedFiles";
import { rememberMapId, rememberedMapId } from "../maps/lastMap";
import { mapNameRefusal } from "../maps/mapLimits";
import type { CheckedMap } from "../maps/mapShape";
import { getMapSaveWorker, type MapTextParts } from "../save/mapSaveWorker";
import { initTeddy } from "../../sketch";
import { pageSession } from "../sync/worldSession";
import { applyCheckedMap, clearWorld, showMapSky } from "./mapApply";
import type { MapSlice, MundusGet, SliceOf } from "./mundusState";
import { loadModulesFor } from "./modulesForMap";
import { mapsRefusalReason, refuseMapChange } from "./viewOnly";

export const AUTO_SAVE_DELAY_MS = 500;

/** Names a map file: the campaign folder it belongs to and the map's id. */
export interface MapKey {
  fabulaPath: string;
  id: string;
}

/** The view went before the map could be shown in it: the next view opens it again. */
class ViewGoneError extends Error {
  constructor() {
    super("The 3D view went before the map was shown");
    this.name = "ViewGoneError";
  }
}

export class MapNotFoundError extends Error {
  constructor(id: string) {
    super(`Map not found: ${id}`);
    this.name = "MapNotFoundError";
  }
}

/** Whether the shown map is this page's own and may be written to its campaign's files. */
function shownAsOwn(get: MundusGet): boolean {
  const { currentMap, scene, _mapFromPeer, _applyingMap, _session } = get();
  // Without a scene the terrain is gone (or was never made): saving would write an empty map.
  return currentMap !== null && scene !== null && !_mapFromPeer && !_applyingMap && _session.status() !== "joined";
}

/** A fresh terrain after the map went away: tile (0, 0) and the grid. */
function startEmpty(get: MundusGet): void {
  if (!get().scene) return;
  get().addTile(0, 0);
  get().updateGrid();
}

export const createMapSlice: SliceOf<MapSlice> = (set, get) => {
  /** The last failure of writing a map, told apart from failures of opening one (host errors are text). */
  let writeFailure: unknown = undefined;
  /** The failure of the last save, shown once over the view (a save after the quiet time has no caller to show it). */
  let shownSaveError: string | null = null;
  const mirror = (state: DocumentState<MapKey>) => {
    set({ mapStatus: state.status, mapDirty: state.dirty });
    const saveError = state.status === "open" ? state.error : null;
    if (saveError !== null && saveError !== shownSaveError)
      set({ mapError: `Could not save the map "${get().currentMap?.name ?? ""}": ${saveError}` });
    shownSaveError = saveError;
  };

  // A save takes the map's grids at once (copies) and turns them into the
  // file's text in the save worker, off the page's thread; the worker keeps
  // the text, and each part is taken from it once the one before was
  // written, so the page never holds the text whole.
  const document = createDocumentLifecycle<MapKey, MapCapture, CheckedMap, MapTextParts>({
    identity: ({ fabulaPath, id }) => mapFilePath(fabulaPath, id),
    read: async ({ fabulaPath, id }) => {
      const map = await readMapFile(fabulaPath, id);
      if (!map) throw new MapNotFoundError(id);
      return map;
    },
    capture: ({ id }) => {
      const { currentMap } = get();
      if (!shownAsOwn(get) || currentMap?.id !== id) return null;
      const taken = captureMap(get(), (points) => getMapSaveWorker().takeGrids(points));
      if (taken) taken.metadata.updatedAt = nowStamp();
      return taken;
    },
    serialise: async (taken) => {
      try {
        return await getMapSaveWorker().format(taken);
      } catch (error) {
        writeFailure = error;
        throw error;
      }
    },
    write: async ({ fabulaPath, id }, text) => {
      try {
        await writeMapParts(fabulaPath, id, text);
      } catch (error) {
        writeFailure = error;
        throw error;
      } finally {
        text.close();
      }
    },
    saved: (_key, written) => {
      const open = get().currentMap;
      if (open && open.id === written.metadata.id)
        set({ currentMap: { ...open, updatedAt: written.metadata.updatedAt, metrica: written.metadata.metrica } });
      set({ mapError: null });
    },
    autoSaveMs: AUTO_SAVE_DELAY_MS,
    describe: errorText,
    onState: mirror,
  });

  /** Writes now; a failure is shown over the view and handed on. */
  const save = async () => {
    try {
      await document.save();
    } catch (error) {
      const name = get().currentMap?.name ?? "";
      set({ mapError: `Could not save the map "${name}": ${errorText(error)}` });
      throw error;
    }
  };

  /** Writes the pending save of the open map; its failure is shown and handed on. */
  const flush = async () => {
    try {
      await document.flush();
    } catch (error) {
      const name = get().currentMap?.name ?? "";
      set({ mapError: `Could not save the map "${name}": ${errorText(error)}` });
      throw error;
    }
  };

  /**
   * Writes the pending save of a map about to go; gives the failure's message
   * (or null), for the caller to show again once the map that replaces it is
   * in place: edits that could not be written are still said to be unsaved.
   */
  const flushBeforeReplacing = async (): Promise<string | null> => {
    try {
      await flush();
      return null;
    } catch {
      return get().mapError;
    }
  };

  const refresh = async () => {
    const { fabulaPath } = get();
    if (!fabulaPath) return;
    try {
      const listed = await listMaps(fabulaPath);
      if (get().fabulaPath === fabulaPath) set({ mapList: listed.items, skippedMaps: listed.skipped });
    } catch (error) {
      set({ mapError: `Could not list the maps: ${errorText(error)}` });
    }
  };

  return {
    currentMap: null,
    fabulaPath: null,
    mapList: [],
    skippedMaps: [],
    mapStatus: "closed",
    mapDirty: false,
    mapError: null,
    worldNotice: null,
    mapGeneration: 0,
    _applyingMap: false,
    _mapFromPeer: false,
    _keptObjects: [],
    _keptFabricae: [],
    _session: pageSession,

    _refuse(message) {
      console.warn("[DUDEZI]", message);
      set({ worldNotice: message });
    },

    dismissWorldNotice() {
      set({ worldNotice: null });
    },

    _queueMapChange<T>(change: () => Promise<T>): Promise<T> {
      return document.turn(change);
    },

    _autoSave() {
      if (shownAsOwn(get)) document.changed();
    },

    flushPendingSave: flush,

    async saveCurrentMap() {
      if (!shownAsOwn(get)) return;
      await save();
    },

    leaveMap() {
      // Named now: the map is gone from the store by the time its write ends.
      const name = get().currentMap?.name ?? "";
      return document.leave().then(
        () => null,
        (error: unknown) => `Could not save the map "${name}": ${errorText(error)}`,
      );
    },

    async setFabulaPath(path) {
      if (path === get().fabulaPath) return;
      // The open map belongs to the campaign being left: its pending save goes
      // into that campaign's folder, and it is closed before the other
      // campaign's maps are listed. Edits that could not be written are still
      // said to be unsaved once the other campaign is open.
      let unsaved: string | null = null;
      await document.turn(async () => {
        unsaved = await flushBeforeReplacing();
        document.discard();
        set({ fabulaPath: path, currentMap: null, _mapFromPeer: false, mapList: [], skippedMaps: [] });
      });
      try {
        if (!path) return;
        await refresh();
        const last = rememberedMapId();
        // A joined player's view shows the host's map, not one of the player's own.
        if (
          last &&
          get().fabulaPath === path &&
          !mapsRefusalReason(get()) &&
          get().mapList.some((entry) => entry.id === last)
        ) {
          console.log("[Mundus] Restoring last map:", last);
          await get().loadMapById(last);
        }
      } finally {
        if (unsaved) set({ mapError: unsaved });
      }
    },

    refreshMapList: refresh,

    async newMap(name) {
      if (refuseMapChange(get, set, "Making a map")) return;
      const { fabulaPath, scene, mapList } = get();
      if (!fabulaPath) throw new Error("No fabula selected");
      if (!scene || !get().initialized) throw new Error("Scene not initialized");
      const lower = name.toLowerCase();
      if (mapList.some((entry) => entry.name.toLowerCase() === lower))
        throw new Error(`A map named "${name}" already exists`);
      const tooLong = mapNameRefusal(name);
      if (tooLong) throw new Error(tooLong);
      const metadata = createMapDocument(name);
      // The open map's pending edits are written first; when that fails, it stays open with the failure shown.
      const created = await document
        .create({ fabulaPath, id: metadata.id }, () => {
          clearWorld(get, set);
          set({ currentMap: metadata, _mapFromPeer: false, mapError: null });
          rememberMapId(metadata.id);
          // A new map shows the sky it will have when it is opened again.
          showMapSky(get, set);
          startEmpty(get);
          // The new map is complete: players may be sent it now.
          set({ mapGeneration: get().mapGeneration + 1 });
        })
        .catch((error: unknown) => {
          set({ mapError: `Could not save the map "${get().currentMap?.name ?? ""}": ${errorText(error)}` });
          throw error;
        });
      if (!created) return;
      await save();
      await refresh();
    },

    async loadMapById(id) {
      if (refuseMapChange(get, set, "Opening one of your maps")) return;
      const { fabulaPath } = get();
      if (!fabulaPath) return;
      try {
        await initTeddy();
      } catch (error) {
        // Sketch objects are then kept unchanged in the file until the module loads.
        console.error("[DUDEZI] The sketch module failed to load:", error);
      }
      try {
        await document.open({ fabulaPath, id }, async (map) => {
          if (!get().scene) throw new ViewGoneError();
          set({ _mapFromPeer: false, mapError: null });
          rememberMapId(map.metadata.id);
          await applyCheckedMap(get, set, map, { keepIds: false });
        });
      } catch (error) {
        // Nothing failed: the view that asked is gone, and the next one reopens the map.
        if (error instanceof ViewGoneError) return;
        if (error instanceof MapNotFoundError) {
          console.error("Map not found:", id);
          set({ mapError: "The map was not found in this campaign's folder." });
        } else if (error === writeFailure) {
          // Writing the map that was open failed: it stays open with its edits, and the caller is told.
          set({ mapError: `Could not save the map "${get().currentMap?.name ?? ""}": ${errorText(error)}` });
          throw error;
        } else if (error instanceof UnreadableFileError) {
          set({ mapError: `Could not open the map ${error.file}: ${error.reason}` });
        } else {
          set({ mapError: `Could not open the map: ${errorText(error)}` });
        }
        // A map that failed to open is never the open one: nothing is shown as it, nothing written over it.
        if (document.state().status !== "open" && get().currentMap?.id === id) {
          if (get().scene) {
            clearWorld(get, set);
            startEmpty(get);
          }
          set({ currentMap: null, mapGeneration: get().mapGeneration + 1 });
        }
      }
    },

    async renameMap(name) {
      const { currentMap } = get();
      if (!currentMap) return;
      if (refuseMapChange(get, set, "Renaming a map")) return;
      if (!shownAsOwn(get) || document.state().status !== "open") return;
      const tooLong = mapNameRefusal(name);
      if (tooLong) throw new Error(tooLong);
      set({ currentMap: { ...currentMap, name } });
      document.changed();
      await save();
      if (get().fabulaPath) await refresh();
    },

    deleteCurrentMap() {
      if (refuseMapChange(get, set, "Deleting a map")) return Promise.resolve();
      return document.turn(async () => {
        const { fabulaPath, currentMap } = get();
        if (!fabulaPath || !currentMap || get()._mapFromPeer) return;
        // Pending edits go to the file first: should the removal fail, the file holds all of them.
        await flush();
        document.discard();
        let failure: unknown = null;
        try {
          await deleteMapFile(fabulaPath, currentMap.id);
        } catch (error) {
          failure = error;
        }
        clearWorld(get, set);
        set({ currentMap: null, mapError: null });
        startEmpty(get);
        set({ mapGeneration: get().mapGeneration + 1 });
        await refresh();
        if (failure) {
          set({ mapError: `Could not delete the map "${currentMap.name}": ${errorText(failure)}` });
          throw failure;
        }
      });
    },

    mapSnapshot() {
      return buildMapSnapshot(get());
    },

    applyMapSnapshot(map) {
      return document.turn(async () => {
        if (!map) {
          // The host shares no map: nothing of an earlier one stays, shown or not.
          const unsaved = await flushBeforeReplacing();
          document.discard();
          if (get().scene) clearWorld(get, set);
          set({ currentMap: null, _mapFromPeer: false, mapError: unsaved });
          get()._noteUnshown([], true);
          startEmpty(get);
          set({ mapGeneration: get().mapGeneration + 1 });
          return;
        }
        if (!get().scene) return;
        // This page's own map is written before the host's takes its place; the host's is never written here.
        const unsaved = await flushBeforeReplacing();
        document.discard();
        // Its props are built at once: every module they need is loaded first.
        const missing = await loadModulesFor(map.fabricae.map((checked) => checked.shown?.record));
        if (!get().scene) return;
        set({ _mapFromPeer: true, mapError: unsaved });
        await applyCheckedMap(get, set, map, { keepIds: true });
        if (missing) get()._noteUnshown([missing], false);
      });
    },
  };
};
