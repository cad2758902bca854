import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import { DEFAULT_FAV_COLOR, isFavColor } from "./designTokens";

export interface ThemeState {
  favColor: string;
  setFavColor(color: string): void;
}

export const THEME_STORAGE_KEY = "saphel-theme";

/**
 * The accent colour, kept whole in local storage under "saphel-theme" as
 * {"state": {"favColor": …}, "version": 0}. A stored entry that cannot be
 * used leaves the default colour.
 */
export const useThemeStore = create<ThemeState>()(
  persist(
    (set) => ({
      favColor: DEFAULT_FAV_COLOR,
      setFavColor(color) {
        // The colour ends up in the document's custom properties: take colours only.
        if (isFavColor(color)) set({ favColor: color });
      },
    }),
    {
      name: THEME_STORAGE_KEY,
      version: 0,
      storage: createJSONStorage(() => localStorage),
      partialize: (state) => ({ favColor: state.favColor }),
      merge: (persisted, current) => {
        const stored = (persisted ?? {}) as { favColor?: unknown };
        return isFavColor(stored.favColor) ? { ...current, favColor: stored.favColor } : current;
      },
    },
  ),
);
