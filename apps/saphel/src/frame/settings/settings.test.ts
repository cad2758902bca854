// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createNodeFsHost } from "../../host/testing/nodeFsHost";
import { installHost } from "../../host/testing/fakeHost";
import { KeyValueFile } from "./KeyValueFile";
import { defaultSettings, withRecentWorkspace } from "./SettingsRecord";
import { useSettingsStore } from "./useSettingsStore";

const initial = useSettingsStore.getState();
beforeEach(() => {
  localStorage.clear();
  useSettingsStore.setState(initial, true);
});
afterEach(() => vi.restoreAllMocks());

const stored = () => JSON.parse(localStorage.getItem("tovrinsaphel.settings") ?? "null");

describe("recent workspaces", () => {
  it("keeps the newest ten, each path once, newest first", () => {
    let list = withRecentWorkspace([], "/w/0", 0);
    for (let i = 1; i <= 10; i++) list = withRecentWorkspace(list, `/w/${i}`, i);
    expect(list).toHaveLength(10);
    expect(list[0]).toEqual({ path: "/w/10", lastOpened: 10 });
    expect(list.map((e) => e.path)).not.toContain("/w/0");

    const reopened = withRecentWorkspace(list, "/w/3", 99);
    expect(reopened).toHaveLength(10);
    expect(reopened[0]).toEqual({ path: "/w/3", lastOpened: 99 });
    expect(reopened.filter((e) => e.path === "/w/3")).toHaveLength(1);
    expect(reopened.slice(1).map((e) => e.path)).toEqual(list.filter((e) => e.path !== "/w/3").map((e) => e.path));
  });

  it.each([
    ["not a list", "oops", ["/w/new"]],
    ["entries without a path", [null, 7, { lastOpened: 1 }, { path: "/w/old", lastOpened: 1 }], ["/w/new", "/w/old"]],
  ])("opens a workspace even when the stored list is spoilt: %s", (_name, spoilt, paths) => {
    expect(withRecentWorkspace(spoilt, "/w/new", 5).map((e) => e.path)).toEqual(paths);
  });
});

describe("useSettingsStore outside the host", () => {
  it("loads the defaults when nothing is stored and saves under tovrinsaphel.settings", async () => {
    await useSettingsStore.getState().init();
    expect(useSettingsStore.getState().isLoaded).toBe(true);
    expect(localStorage.getItem("tovrinsaphel.settings")).toBeNull();
    await useSettingsStore.getState().setSetting("fontSize", "large");
    expect(stored()).toEqual({ ...defaultSettings(), fontSize: "large" });
  });

  it("loads an older record over the defaults and keeps fields it does not name", async () => {
    localStorage.setItem("tovrinsaphel.settings", JSON.stringify({ theme: "light", futureField: { a: 1 } }));
    await useSettingsStore.getState().init();
    const state = useSettingsStore.getState();
    expect(state.theme).toBe("light");
    expect(state.autoSaveDelayMs).toBe(1000);
    await state.setSetting("showGrid", false);
    expect(stored()).toEqual({ ...defaultSettings(), theme: "light", showGrid: false, futureField: { a: 1 } });
  });

  it("keeps the default of a field whose stored value is of the wrong kind", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    localStorage.setItem(
      "tovrinsaphel.settings",
      JSON.stringify({
        workspacePath: { p: "/w" },
        gridSize: "2",
        showGrid: false,
        recentWorkspaces: null,
        futureField: 3,
      }),
    );
    await useSettingsStore.getState().init();
    expect(useSettingsStore.getState()).toMatchObject({
      workspacePath: null,
      gridSize: 1,
      showGrid: false,
      recentWorkspaces: [],
      futureField: 3,
      isLoaded: true,
    });
    expect(warn).toHaveBeenCalledTimes(3);
  });

  it("keeps the defaults and ends loading when the stored record is unreadable", async () => {
    localStorage.setItem("tovrinsaphel.settings", "{not json");
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    await useSettingsStore.getState().init();
    expect(useSettingsStore.getState().isLoaded).toBe(true);
    expect(useSettingsStore.getState().theme).toBe("dark");
    expect(error.mock.calls[0][0]).toBe("Failed to load settings:");
  });

  it("opens a workspace over a settings file whose recent list is spoilt", async () => {
    localStorage.setItem(
      "tovrinsaphel.settings",
      JSON.stringify({ workspacePath: "/w", recentWorkspaces: { "/w": 1 } }),
    );
    const s = () => useSettingsStore.getState();
    await s().init();
    await s().setWorkspacePath("/home/u/a");
    expect(stored().workspacePath).toBe("/home/u/a");
    expect(stored().recentWorkspaces.map((e: { path: string }) => e.path)).toEqual(["/home/u/a"]);
  });

  it("records opened workspaces and leaves the list alone when the workspace is closed", async () => {
    const s = () => useSettingsStore.getState();
    await s().setWorkspacePath("/home/u/a");
    await s().setWorkspacePath("/home/u/b");
    await s().setWorkspacePath("/home/u/a");
    expect(s().recentWorkspaces.map((e) => e.path)).toEqual(["/home/u/a", "/home/u/b"]);
    await s().setWorkspacePath(null);
    expect(s().workspacePath).toBeNull();
    expect(stored().workspacePath).toBeNull();
    expect(stored().recentWorkspaces.map((e: { path: string }) => e.path)).toEqual(["/home/u/a", "/home/u/b"]);
  });

  it("resets every field, forgets unknown ones, and removes the stored record", async () => {
    localStorage.setItem("tovrinsaphel.settings", JSON.stringify({ gridSize: 4, extra: true }));
    await useSettingsStore.getState().init();
    await useSettingsStore.getState().resetSettings();
    const state = useSettingsStore.getState();
    expect(state.gridSize).toBe(1);
    expect("extra" in state).toBe(false);
    expect(state.isLoaded).toBe(true);
    expect(typeof state.init).toBe("function");
    expect(localStorage.getItem("tovrinsaphel.settings")).toBeNull();
  });
});

describe("KeyValueFile inside the host", () => {
  it("opens the store file once and reads, writes and removes through the store plugin", async () => {
    const host = createNodeFsHost({ home: "/nonexistent" });
    const restore = installHost(host);
    try {
      const file = new KeyValueFile("settings.json");
      expect(await file.get("settings")).toBeNull();
      await file.set("settings", { theme: "dark" });
      expect(await file.get("settings")).toEqual({ theme: "dark" });
      await file.remove("settings");
      expect(await file.get("settings")).toBeNull();
      const commands = host.calls.map((c) => c.command);
      expect(commands.filter((c) => c === "plugin:store|load")).toHaveLength(1);
      expect(commands.filter((c) => c === "plugin:store|save")).toHaveLength(2);
      expect(host.calls.every((c) => c.args.path === "settings.json")).toBe(true);
      // After loading, the plugin's resource id for the file goes along.
      expect(host.calls.slice(1).every((c) => c.args.rid === 1)).toBe(true);
      expect(localStorage.length).toBe(0);
    } finally {
      restore();
    }
  });
});
