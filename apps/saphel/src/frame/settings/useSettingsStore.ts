import { create } from "zustand";
import { provideWorkspacePathSetting } from "../../workspace/workspacePathSetting";
import { settingsFile } from "./KeyValueFile";
import {
  defaultSettings,
  fitsSettingsField,
  SETTINGS_KEY,
  withRecentWorkspace,
  type SettingsRecord,
} from "./SettingsRecord";

export interface SettingsActions {
  init(): Promise<void>;
  setWorkspacePath(path: string | null): Promise<void>;
  addRecentWorkspace(path: string): Promise<void>;
  setSetting<K extends keyof SettingsRecord>(key: K, value: SettingsRecord[K]): Promise<void>;
  resetSettings(): Promise<void>;
}

/** Fields of the record plus any stored fields this version does not name (kept and saved again). */
export type SettingsState = SettingsRecord & { isLoaded: boolean; [other: string]: unknown } & SettingsActions;

/** The whole record as it is saved: every field of the state except `isLoaded` and the actions. */
export function settingsToSave(state: SettingsState): Record<string, unknown> {
  const record: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(state)) {
    if (key === "isLoaded" || typeof value === "function") continue;
    record[key] = value;
  }
  return record;
}

export const useSettingsStore = create<SettingsState>()((set, get) => {
  const save = () => settingsFile.set(SETTINGS_KEY, settingsToSave(get()));
  return {
    ...defaultSettings(),
    isLoaded: false,

    async init() {
      try {
        const stored = await settingsFile.get(SETTINGS_KEY);
        if (stored !== null && typeof stored === "object" && !Array.isArray(stored)) {
          const fields: Record<string, unknown> = {};
          for (const [key, value] of Object.entries(stored)) {
            // Never let a stored entry replace an action or the loading flag.
            if (key === "isLoaded" || typeof get()[key] === "function") continue;
            // A spoilt field of a hand-edited file keeps its default rather than break the screens that read it.
            if (!fitsSettingsField(key, value)) {
              console.warn(`[Settings] Ignored the stored "${key}": not the kind of value it holds`);
              continue;
            }
            fields[key] = value;
          }
          set({ ...fields, isLoaded: true });
        } else {
          set({ isLoaded: true });
        }
      } catch (error) {
        console.error("Failed to load settings:", error);
        set({ isLoaded: true });
      }
    },

    async setWorkspacePath(path) {
      set({ workspacePath: path });
      if (path !== null) await get().addRecentWorkspace(path);
      await save();
    },

    async addRecentWorkspace(path) {
      set({ recentWorkspaces: withRecentWorkspace(get().recentWorkspaces, path, Date.now()) });
      await save();
    },

    async setSetting(key, value) {
      set({ [key]: value } as Partial<SettingsState>);
      await save();
    },

    async resetSettings() {
      const state = get();
      const kept: Record<string, unknown> = { isLoaded: state.isLoaded };
      for (const [key, value] of Object.entries(state)) if (typeof value === "function") kept[key] = value;
      // Fields of other names that a stored record brought go as well.
      set({ ...kept, ...defaultSettings() } as SettingsState, true);
      await settingsFile.remove(SETTINGS_KEY);
    },
  };
});

// The workspace store remembers its folder through the settings.
provideWorkspacePathSetting({
  read: () => useSettingsStore.getState().workspacePath,
  save: (path) => useSettingsStore.getState().setWorkspacePath(path),
});
