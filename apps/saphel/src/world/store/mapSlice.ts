// The open map's fields and the debounced auto-save that every terrain
// change asks for. Without an open map in a campaign folder nothing is
// written.
import type { MapSlice, SliceOf } from "./mundusState";

export const AUTO_SAVE_DELAY_MS = 500;

export const createMapSlice: SliceOf<MapSlice> = (set, get) => ({
  currentMap: null,
  fabulaPath: null,
  mapList: [],
  _saveTimeout: null,

  _autoSave() {
    const { _saveTimeout, currentMap, fabulaPath } = get();
    if (_saveTimeout) clearTimeout(_saveTimeout);
    if (!currentMap || !fabulaPath) {
      if (_saveTimeout) set({ _saveTimeout: null });
      return;
    }
    const timer = setTimeout(() => {
      set({ _saveTimeout: null });
      get()
        .saveCurrentMap()
        .catch((error: unknown) => console.error("[DUDEZI] Auto-save failed:", error));
    }, AUTO_SAVE_DELAY_MS);
    set({ _saveTimeout: timer });
  },

  async saveCurrentMap() {
    const { currentMap, fabulaPath } = get();
    if (!currentMap || !fabulaPath) return;
    throw new Error("Map files are not available in this build");
  },
});
