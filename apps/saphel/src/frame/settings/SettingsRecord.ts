// The user's settings as saved under the key "settings" of "settings.json".

export interface RecentWorkspace {
  path: string;
  /** Milliseconds since 1970. */
  lastOpened: number;
}

export interface SettingsRecord {
  workspacePath: string | null;
  recentWorkspaces: RecentWorkspace[];
  theme: string;
  sidebarCollapsed: boolean;
  fontSize: string;
  autoSave: boolean;
  autoSaveDelayMs: number;
  showLineNumbers: boolean;
  gridSize: number;
  snapToGrid: boolean;
  showGrid: boolean;
}

export const SETTINGS_KEY = "settings";
export const MAX_RECENT_WORKSPACES = 10;

export function defaultSettings(): SettingsRecord {
  return {
    workspacePath: null,
    recentWorkspaces: [],
    theme: "dark",
    sidebarCollapsed: false,
    fontSize: "medium",
    autoSave: true,
    autoSaveDelayMs: 1000,
    showLineNumbers: true,
    gridSize: 1,
    snapToGrid: true,
    showGrid: true,
  };
}

/** The recent list with `path` opened now: first, once, at most ten entries. */
export function withRecentWorkspace(list: readonly RecentWorkspace[], path: string, now: number): RecentWorkspace[] {
  return [{ path, lastOpened: now }, ...list.filter((entry) => entry.path !== path)].slice(0, MAX_RECENT_WORKSPACES);
}
