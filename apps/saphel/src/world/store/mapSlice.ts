// The open map: choosing the campaign folder, listing, creating, loading,
// saving, renaming and deleting maps, the debounced auto-save and the map a
// player receives from the session's host. Changes of the shown map run one
// after another, so two quick loads leave the second map alone; a pending
// save is written before the shown map changes, never dropped.
import { errorText } from "../../workspace/errorText";
import { buildMapDocument, buildMapSnapshot } from "../maps/mapContents";
import { createMapDocument, type MapDocument } from "../maps/mapDocument";
import { deleteMapFile, listMaps, readMap, writeMap } from "../maps/mapFiles";
import { rememberMapId, rememberedMapId } from "../maps/lastMap";
import { initTeddy } from "../../sketch/teddyBridge";
import { pageSession } from "../sync/worldSession";
import { applyCheckedMap, clearWorld } from "./mapApply";
import type { MapSlice, MundusGet, MundusSet, SliceOf } from "./mundusState";
import { loadModulesFor } from "./modulesForMap";
import { mapsRefusalReason, refuseMapChange } from "./viewOnly";

export const AUTO_SAVE_DELAY_MS = 500;

/** Whether this page may write the open map to its own campaign's files. */
function writable(get: MundusGet): boolean {
  const { currentMap, fabulaPath, scene, _mapFromPeer, _applyingMap, _session } = get();
  // Without a scene the terrain is gone (or was never made): saving would write an empty map.
  return (
    currentMap !== null &&
    fabulaPath !== null &&
    scene !== null &&
    !_mapFromPeer &&
    !_applyingMap &&
    _session.status() !== "joined"
  );
}

function cancelPendingSave(get: MundusGet, set: MundusSet): boolean {
  const timer = get()._saveTimeout;
  if (!timer) return false;
  clearTimeout(timer);
  set({ _saveTimeout: null });
  return true;
}

/** A fresh terrain after the map went away: tile (0, 0) and the grid. */
function startEmpty(get: MundusGet): void {
  if (!get().scene) return;
  get().addTile(0, 0);
  get().updateGrid();
}

export const createMapSlice: SliceOf<MapSlice> = (set, get) => {
  let queue: Promise<unknown> = Promise.resolve();

  /** Writes a document taken from the store; the store shows the failure. */
  const write = async (fabulaPath: string, document: MapDocument) => {
    try {
      await writeMap(fabulaPath, document);
    } catch (error) {
      set({ mapError: `Could not save the map "${document.metadata.name}": ${errorText(error)}` });
      throw error;
    }
    const open = get().currentMap;
    if (open && open.id === document.metadata.id) {
      set({ currentMap: { ...open, updatedAt: document.metadata.updatedAt }, mapError: null });
    }
  };

  const refresh = async () => {
    const { fabulaPath } = get();
    if (!fabulaPath) return;
    try {
      const mapList = await listMaps(fabulaPath);
      if (get().fabulaPath === fabulaPath) set({ mapList });
    } catch (error) {
      set({ mapError: `Could not list the maps: ${errorText(error)}` });
    }
  };

  return {
    currentMap: null,
    fabulaPath: null,
    mapList: [],
    _saveTimeout: null,
    mapError: null,
    mapGeneration: 0,
    _applyingMap: false,
    _mapFromPeer: false,
    _keptObjects: [],
    _keptFabricae: [],
    _session: pageSession,

    _queueMapChange<T>(change: () => Promise<T>): Promise<T> {
      const result = queue.then(change, change);
      queue = result.catch(() => undefined);
      return result;
    },

    _autoSave() {
      cancelPendingSave(get, set);
      if (!writable(get)) return;
      const timer = setTimeout(() => {
        set({ _saveTimeout: null });
        get()
          .saveCurrentMap()
          .catch((error: unknown) => console.error("[DUDEZI] Auto-save failed:", error));
      }, AUTO_SAVE_DELAY_MS);
      set({ _saveTimeout: timer });
    },

    async flushPendingSave() {
      if (!cancelPendingSave(get, set)) return;
      await get().saveCurrentMap();
    },

    async saveCurrentMap() {
      if (!writable(get)) return;
      // This save writes what a pending one would.
      cancelPendingSave(get, set);
      const { fabulaPath } = get();
      // The document is taken now, before any wait: what is shown at this moment is what is written.
      const document = buildMapDocument(get());
      if (!fabulaPath || !document) return;
      set({ currentMap: { ...document.metadata } });
      await write(fabulaPath, document);
    },

    async setFabulaPath(path) {
      if (path === get().fabulaPath) return;
      // The campaign changes either way; edits that could not be written are
      // still said to be unsaved once the other campaign is open.
      let unsaved: string | null = null;
      await get()
        .flushPendingSave()
        .catch(() => {
          unsaved = get().mapError;
        });
      try {
        set({ fabulaPath: path });
        if (!path) {
          set({ mapList: [], currentMap: null, _mapFromPeer: false });
          return;
        }
        await refresh();
        const last = rememberedMapId();
        // A joined player's view shows the host's map, not one of the player's own.
        if (last && !mapsRefusalReason(get()) && get().mapList.some((entry) => entry.id === last)) {
          console.log("[Mundus] Restoring last map:", last);
          await get().loadMapById(last);
        }
      } finally {
        if (unsaved) set({ mapError: unsaved });
      }
    },

    refreshMapList: refresh,

    newMap(name) {
      if (refuseMapChange(get, set, "Making a map")) return Promise.resolve();
      return get()._queueMapChange(async () => {
        const { fabulaPath, scene, mapList } = get();
        if (!fabulaPath) throw new Error("No fabula selected");
        if (!scene || !get().initialized) throw new Error("Scene not initialized");
        const lower = name.toLowerCase();
        if (mapList.some((entry) => entry.name.toLowerCase() === lower))
          throw new Error(`A map named "${name}" already exists`);
        // The open map's pending edits are written first; when that fails, it stays open with the failure shown.
        await get().flushPendingSave();
        clearWorld(get, set);
        const metadata = createMapDocument(name);
        set({ currentMap: metadata, _mapFromPeer: false });
        rememberMapId(metadata.id);
        startEmpty(get);
        // The new map is complete: players may be sent it now.
        set({ mapGeneration: get().mapGeneration + 1 });
        await get().saveCurrentMap();
        await refresh();
      });
    },

    loadMapById(id) {
      if (refuseMapChange(get, set, "Opening one of your maps")) return Promise.resolve();
      return get()._queueMapChange(async () => {
        const { fabulaPath } = get();
        if (!fabulaPath) return;
        try {
          await initTeddy();
        } catch (error) {
          // Sketch objects are then kept unchanged in the file until the module loads.
          console.error("[DUDEZI] The sketch module failed to load:", error);
        }
        let map;
        try {
          map = await readMap(fabulaPath, id);
        } catch (error) {
          set({ mapError: `Could not open the map: ${errorText(error)}` });
          return;
        }
        if (!map) {
          console.error("Map not found:", id);
          set({ mapError: "The map was not found in this campaign's folder." });
          return;
        }
        if (!get().scene) return;
        // As for a new map: edits that could not be written are not thrown away by opening another.
        await get().flushPendingSave();
        set({ _mapFromPeer: false, mapError: null });
        rememberMapId(map.metadata.id);
        await applyCheckedMap(get, set, map, { keepIds: false });
      });
    },

    async renameMap(name) {
      const { currentMap } = get();
      if (!currentMap) return;
      if (refuseMapChange(get, set, "Renaming a map")) return;
      set({ currentMap: { ...currentMap, name } });
      cancelPendingSave(get, set);
      await get().saveCurrentMap();
      if (get().fabulaPath) await refresh();
    },

    deleteCurrentMap() {
      if (refuseMapChange(get, set, "Deleting a map")) return Promise.resolve();
      return get()._queueMapChange(async () => {
        const { fabulaPath, currentMap } = get();
        if (!fabulaPath || !currentMap || get()._mapFromPeer) return;
        // The pending save belongs to the map being deleted.
        cancelPendingSave(get, set);
        try {
          await deleteMapFile(fabulaPath, currentMap.id);
        } catch (error) {
          set({ mapError: `Could not delete the map "${currentMap.name}": ${errorText(error)}` });
          throw error;
        }
        clearWorld(get, set);
        set({ currentMap: null, mapError: null });
        startEmpty(get);
        set({ mapGeneration: get().mapGeneration + 1 });
        await refresh();
      });
    },

    mapSnapshot() {
      return buildMapSnapshot(get());
    },

    applyMapSnapshot(map) {
      return get()._queueMapChange(async () => {
        if (!map) {
          // The host shares no map: nothing of an earlier one stays, shown or not.
          cancelPendingSave(get, set);
          if (get().scene) clearWorld(get, set);
          set({ currentMap: null, _mapFromPeer: false, mapError: null });
          get()._noteUnshown([], true);
          startEmpty(get);
          set({ mapGeneration: get().mapGeneration + 1 });
          return;
        }
        if (!get().scene) return;
        cancelPendingSave(get, set);
        // Its props are built at once: every module they need is loaded first.
        const missing = await loadModulesFor(map.fabricae.map((checked) => checked.shown?.record));
        if (!get().scene) return;
        set({ _mapFromPeer: true, mapError: null });
        await applyCheckedMap(get, set, map, { keepIds: true });
        if (missing) get()._noteUnshown([missing], false);
      });
    },
  };
};
