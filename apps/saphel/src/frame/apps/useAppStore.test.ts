// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from "vitest";
import { APP_STORAGE_KEY, useAppStore } from "./useAppStore";
import { screenFor, visibleTabs } from "./appTabs";

const store = () => useAppStore.getState();
const saved = () => JSON.parse(localStorage.getItem(APP_STORAGE_KEY) ?? "null");

beforeEach(() => {
  localStorage.clear();
  useAppStore.setState({ openApps: [], activeApp: null });
});

describe("app tabs", () => {
  it("opens, re-activates without moving, closes and goes home", () => {
    store().openApp("pda");
    store().openApp("codex");
    store().openApp("reride");
    store().openApp("pda");
    expect(store()).toMatchObject({ openApps: ["pda", "codex", "reride"], activeApp: "pda" });
    store().closeApp("pda");
    expect(store()).toMatchObject({ openApps: ["codex", "reride"], activeApp: "reride" });
    store().closeApp("codex");
    expect(store().activeApp).toBe("reride");
    store().setActiveApp("nexus");
    expect(store().activeApp).toBe("reride");
    store().goHome();
    expect(store()).toMatchObject({ openApps: ["reride"], activeApp: null });
    store().openApp("reride");
    store().closeApp("reride");
    expect(store()).toMatchObject({ openApps: [], activeApp: null });
  });

  it("hides DUDEZI behind the PDA while both are open", () => {
    store().openApp("mundus");
    store().openApp("pda");
    store().setActiveApp("mundus");
    expect(visibleTabs(store().openApps)).toEqual(["pda"]);
    expect(screenFor(store())).toBe("pda");
    store().closeApp("pda");
    expect(visibleTabs(store().openApps)).toEqual(["mundus"]);
    expect(screenFor(store())).toBe("mundus");
  });

  it("keeps only the tabs under saphel:app with version 0", () => {
    store().openApp("codex");
    store().hostFabula(
      { id: "u:x", name: "X", ownerId: "u", fragmenta: [], members: [], createdAt: "", path: "fabulae/x" },
      "ABCD",
    );
    expect(saved()).toEqual({ state: { openApps: ["codex"], activeApp: "codex" }, version: 0 });
  });
});

describe("loading saved tabs", () => {
  it.each([
    [
      "restores tabs and the active app",
      { openApps: ["pda", "mundus"], activeApp: "mundus" },
      0,
      ["pda", "mundus"],
      "mundus",
    ],
    [
      "drops ids of no app, and repeats",
      { openApps: ["pda", "chess", "pda", 7], activeApp: "chess" },
      0,
      ["pda"],
      null,
    ],
    ["drops an active app that is not open", { openApps: ["pda"], activeApp: "codex" }, 0, ["pda"], null],
    ["ignores another version", { openApps: ["pda"], activeApp: "pda" }, 2, [], null],
  ])("%s", async (_name, state, version, openApps, activeApp) => {
    localStorage.setItem(APP_STORAGE_KEY, JSON.stringify({ state, version }));
    await useAppStore.persist.rehydrate();
    expect(store()).toMatchObject({ openApps, activeApp });
  });

  it("falls back to the home screen for a saved value that is not JSON", async () => {
    useAppStore.setState({ openApps: [], activeApp: null });
    localStorage.setItem(APP_STORAGE_KEY, "not json");
    await useAppStore.persist.rehydrate();
    expect(store()).toMatchObject({ openApps: [], activeApp: null });
  });
});
