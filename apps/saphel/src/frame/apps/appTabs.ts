// The open tabs and the active app, and how each tab action changes them.
import { isAppId, type AppId } from "./appRegistry";

export interface AppTabs {
  openApps: AppId[];
  activeApp: AppId | null;
}

export function openAppTab(tabs: AppTabs, id: AppId): AppTabs {
  if (tabs.openApps.includes(id)) return { ...tabs, activeApp: id };
  return { openApps: [...tabs.openApps, id], activeApp: id };
}

export function closeAppTab(tabs: AppTabs, id: AppId): AppTabs {
  const openApps = tabs.openApps.filter((app) => app !== id);
  if (tabs.activeApp !== id) return { openApps, activeApp: tabs.activeApp };
  return { openApps, activeApp: openApps.length > 0 ? openApps[openApps.length - 1] : null };
}

export function setActiveAppTab(tabs: AppTabs, id: AppId): AppTabs {
  return tabs.openApps.includes(id) ? { ...tabs, activeApp: id } : tabs;
}

/** The tabs of a saved record: unknown and repeated ids are dropped; an active app must be open. */
export function tabsFromSaved(saved: unknown): AppTabs {
  const record = (typeof saved === "object" && saved !== null ? saved : {}) as Record<string, unknown>;
  const openApps: AppId[] = [];
  if (Array.isArray(record.openApps)) {
    for (const id of record.openApps) if (isAppId(id) && !openApps.includes(id)) openApps.push(id);
  }
  const activeApp = isAppId(record.activeApp) && openApps.includes(record.activeApp) ? record.activeApp : null;
  return { openApps, activeApp };
}

/** The tab bar leaves DUDEZI out while the PDA is open, which shows it inside its own screen. */
export function visibleTabs(openApps: readonly AppId[]): AppId[] {
  const pdaOpen = openApps.includes("pda");
  return openApps.filter((id) => !(id === "mundus" && pdaOpen));
}

/** The screen to show: an active DUDEZI shows the PDA while the PDA is open too; null is the home screen. */
export function screenFor(tabs: AppTabs): AppId | null {
  if (tabs.activeApp === "mundus" && tabs.openApps.includes("pda") && tabs.openApps.includes("mundus")) return "pda";
  return tabs.activeApp;
}
