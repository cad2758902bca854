// The app store: the open tabs and the active app (kept under "saphel:app"),
// and the campaigns and the connection state (not kept by the store).
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import { useAuthStore } from "../account/useAuthStore";
import { fabulaFiles } from "../campaigns/fabulaFiles";
import { createFabulaSlice, type FabulaSlice } from "../campaigns/fabulaSlice";
import { useSettingsStore } from "../settings/useSettingsStore";
import type { AppId } from "./appRegistry";
import { closeAppTab, openAppTab, setActiveAppTab, tabsFromSaved, type AppTabs } from "./appTabs";

export const APP_STORAGE_KEY = "saphel:app";

export interface AppTabActions {
  openApp(id: AppId): void;
  closeApp(id: AppId): void;
  setActiveApp(id: AppId): void;
  goHome(): void;
}

export type AppState = AppTabs & AppTabActions & FabulaSlice;

export const useAppStore = create<AppState>()(
  persist(
    (set, get) => {
      const tabs = (): AppTabs => ({ openApps: get().openApps, activeApp: get().activeApp });
      return {
        openApps: [],
        activeApp: null,
        openApp: (id) => set(openAppTab(tabs(), id)),
        closeApp: (id) => set(closeAppTab(tabs(), id)),
        setActiveApp: (id) => set(setActiveAppTab(tabs(), id)),
        goHome: () => set({ activeApp: null }),
        ...createFabulaSlice(set, get, {
          files: fabulaFiles,
          workspacePath: () => useSettingsStore.getState().workspacePath,
          owner: () => {
            const user = useAuthStore.getState().session?.user;
            return user ? { id: user.id, name: user.name } : null;
          },
        }),
      };
    },
    {
      name: APP_STORAGE_KEY,
      version: 0,
      storage: createJSONStorage(() => localStorage),
      partialize: (state) => ({ openApps: state.openApps, activeApp: state.activeApp }),
      merge: (persisted, current) => ({ ...current, ...tabsFromSaved(persisted) }),
    },
  ),
);
