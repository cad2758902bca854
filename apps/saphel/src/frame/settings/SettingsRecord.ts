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

function isRecentWorkspace(entry: unknown): entry is RecentWorkspace {
  return typeof entry === "object" && entry !== null && typeof (entry as RecentWorkspace).path === "string";
}

/**
 * The recent list with `path` opened now: first, once, at most ten entries.
 * A list spoilt in the settings file (not a list, entries without a path)
 * keeps only its usable entries, so opening a workspace still works.
 */
export function withRecentWorkspace(list: unknown, path: string, now: number): RecentWorkspace[] {
  const usable = Array.isArray(list) ? list.filter(isRecentWorkspace) : [];
  return [{ path, lastOpened: now }, ...usable.filter((entry) => entry.path !== path)].slice(0, MAX_RECENT_WORKSPACES);
}

function jsonKind(value: unknown): string {
  if (value === null) return "null";
  return Array.isArray(value) ? "list" : typeof value;
}

/**
 * Whether a stored value can stand in a field of the record: a field this
 * record names must keep its kind of value (the workspace path is text or
 * null); fields of other names are carried as they are.
 */
export function fitsSettingsField(key: string, value: unknown): boolean {
  const defaults = defaultSettings() as unknown as Record<string, unknown>;
  if (!(key in defaults)) return true;
  if (key === "workspacePath") return value === null || typeof value === "string";
  return jsonKind(value) === jsonKind(defaults[key]);
}
