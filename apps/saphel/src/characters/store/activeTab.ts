// The chosen PDA tab, kept in local storage as the bare text "persona" or "scaena".
import type { PdaTab } from "./personaState";

export const ACTIVE_TAB_KEY = "pda-active-tab";

/** The stored tab; anything else, nothing stored, or storage that cannot be read gives "persona". */
export function readActiveTab(): PdaTab {
  try {
    return globalThis.localStorage?.getItem(ACTIVE_TAB_KEY) === "scaena" ? "scaena" : "persona";
  } catch {
    return "persona";
  }
}

/** Stores the tab; storage that cannot be written is passed over (the tab still changes). */
export function writeActiveTab(tab: PdaTab): void {
  try {
    globalThis.localStorage?.setItem(ACTIVE_TAB_KEY, tab);
  } catch {
    // The choice then lasts until the page closes.
  }
}
