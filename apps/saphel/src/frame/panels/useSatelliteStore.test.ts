// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from "vitest";
import { SATELLITES_STORAGE_KEY, defaultSatellites, useSatelliteStore } from "./useSatelliteStore";

function setWindow(width: number, height: number) {
  Object.defineProperty(window, "innerWidth", { value: width, configurable: true });
  Object.defineProperty(window, "innerHeight", { value: height, configurable: true });
}

async function reload() {
  await useSatelliteStore.persist.rehydrate();
  return useSatelliteStore.getState();
}

beforeEach(async () => {
  setWindow(1400, 900);
  localStorage.clear();
  useSatelliteStore.setState({ satellites: defaultSatellites(), scaenaActive: false });
});

const store = () => useSatelliteStore.getState();

describe("opening and placing panels", () => {
  it("opens TABERNA at (1008, 440), then PARTICIPES above it at (1108, 48)", () => {
    store().openSatellite("taberna");
    expect(store().satellites.taberna).toMatchObject({ isOpen: true, isDocked: false, position: { x: 1008, y: 440 } });
    store().openSatellite("particeps");
    expect(store().satellites.particeps.position).toEqual({ x: 1108, y: 48 });
  });

  it("cascades PAINT to (38, 78) when SCULPE! is open", () => {
    store().openSatellite("sculpe");
    store().openSatellite("paint");
    expect(store().satellites.paint.position).toEqual({ x: 38, y: 78 });
  });

  it("un-minimises an open panel in place instead of placing it again", () => {
    store().openSatellite("sculpe");
    store().updatePosition("sculpe", { x: 500, y: 300 });
    store().minimizeSatellite("sculpe");
    store().openSatellite("sculpe");
    expect(store().satellites.sculpe).toMatchObject({ isMinimized: false, position: { x: 500, y: 300 } });
  });

  it("reopens a panel closed while docked in its dock; a panel without a zone floats", () => {
    store().openSatellite("taberna", { docked: true });
    expect(store().satellites.taberna).toMatchObject({ isOpen: true, isDocked: true });
    store().closeSatellite("taberna");
    expect(store().satellites.taberna).toMatchObject({ isOpen: false, isDocked: true });
    store().openSatellite("taberna");
    expect(store().satellites.taberna.isDocked).toBe(true);
    store().openSatellite("paint", { docked: true });
    expect(store().satellites.paint).toMatchObject({ isOpen: true, isDocked: false, position: { x: 12, y: 60 } });
  });
});

describe("a resized panel opens whole inside the window", () => {
  const inside = (id: "taberna" | "particeps" | "paint", width: number, height: number) => {
    const { position, size } = store().satellites[id];
    expect(position.x).toBeGreaterThanOrEqual(8);
    expect(position.y).toBeGreaterThanOrEqual(48);
    expect(position.x + size.width).toBeLessThanOrEqual(width - 8);
    expect(position.y + size.height).toBeLessThanOrEqual(height - 48);
  };

  it.each([
    ["TABERNA at its largest", "taberna", { width: 600, height: 700 }, 1400, 900],
    ["TABERNA at its largest in the smallest window", "taberna", { width: 600, height: 700 }, 800, 600],
    ["PARTICIPES wider than its default", "particeps", { width: 600, height: 700 }, 1400, 900],
    ["PAINT taller than the window", "paint", { width: 400, height: 600 }, 800, 600],
  ] as const)("%s, reopened", (_what, id, size, width, height) => {
    setWindow(width, height);
    store().openSatellite(id);
    store().updateSize(id, size);
    store().closeSatellite(id);
    store().openSatellite(id);
    inside(id, width, height);
    expect(store().satellites[id].size.width).toBe(Math.min(size.width, width - 16));
  });

  it("moved back inside when the window shrinks under it, minimised and docked panels left alone", () => {
    store().openSatellite("taberna");
    store().openSatellite("particeps");
    store().openSatellite("paint");
    store().minimizeSatellite("paint");
    const paint = store().satellites.paint;
    setWindow(800, 600);
    store().keepInWindow();
    inside("taberna", 800, 600);
    inside("particeps", 800, 600);
    expect(store().satellites.paint).toBe(paint);
  });

  it("restored from the dock bar after the window shrank", () => {
    store().openSatellite("taberna");
    store().updateSize("taberna", { width: 600, height: 700 });
    store().updatePosition("taberna", { x: 780, y: 150 });
    store().minimizeSatellite("taberna");
    setWindow(1000, 700);
    store().restoreSatellite("taberna");
    inside("taberna", 1000, 700);
  });
});

describe("docking", () => {
  it("dockSatellite does nothing for a panel without a dock zone", () => {
    store().openSatellite("paint");
    const before = store().satellites;
    store().dockSatellite("paint");
    expect(store().satellites).toBe(before);
  });

  it("docks and undocks a session panel, continuing the drag", () => {
    store().openSatellite("particeps");
    store().minimizeSatellite("particeps");
    store().dockSatellite("particeps");
    expect(store().satellites.particeps).toMatchObject({ isDocked: true, isMinimized: false, prefersDocked: true });
    store().undockSatellite("particeps", { x: 300, y: 200 }, { x: 10, y: 5 });
    expect(store().satellites.particeps).toMatchObject({
      isDocked: false,
      prefersDocked: false,
      position: { x: 300, y: 200 },
      pendingDragOffset: { x: 10, y: 5 },
    });
    store().clearPendingDrag("particeps");
    expect("pendingDragOffset" in store().satellites.particeps).toBe(false);
  });

  it("undocks at its free default spot when the scene view closes and keeps the preference", () => {
    store().openSatellite("taberna", { docked: true });
    store().undockForScaenaClose("taberna");
    expect(store().satellites.taberna).toMatchObject({
      isDocked: false,
      prefersDocked: true,
      position: { x: 1008, y: 440 },
    });
  });
});

describe("restore", () => {
  it("moves a restored panel off a panel that took its place and clears the unread mark", () => {
    store().openSatellite("sculpe");
    store().minimizeSatellite("sculpe");
    store().setUnread("sculpe", true);
    store().openSatellite("paint"); // takes (12, 60) while SCULPE! is minimised
    store().restoreSatellite("sculpe");
    const s = store().satellites.sculpe;
    expect(s).toMatchObject({ isMinimized: false, hasUnread: false });
    expect(s.position).not.toEqual({ x: 12, y: 60 });
  });
});

describe("saved layout", () => {
  it("writes only the layout fields under saphel:satellites with version 0", () => {
    store().openSatellite("taberna");
    store().setUnread("taberna", true);
    const saved = JSON.parse(localStorage.getItem(SATELLITES_STORAGE_KEY) ?? "null");
    expect(saved.version).toBe(0);
    expect(Object.keys(saved.state)).toEqual(["satellites"]);
    expect(saved.state.satellites.taberna).toEqual({
      isOpen: true,
      isMinimized: false,
      position: { x: 1008, y: 440 },
      size: { width: 380, height: 400 },
      isDocked: false,
      prefersDocked: true,
    });
  });

  it("loads a record from before a panel existed with that panel at its defaults", async () => {
    const older = { ...defaultSatellites() } as Record<string, unknown>;
    delete older.fabricaproperties;
    older.paint = { isOpen: true, isMinimized: true, position: { x: 40, y: 90 }, size: { width: 250, height: 330 } };
    older.retired = { isOpen: true };
    localStorage.setItem(SATELLITES_STORAGE_KEY, JSON.stringify({ state: { satellites: older }, version: 0 }));
    const state = await reload();
    expect(state.satellites.fabricaproperties).toEqual(defaultSatellites().fabricaproperties);
    expect(state.satellites.paint).toMatchObject({ isOpen: true, isMinimized: true, position: { x: 40, y: 90 } });
    expect(state.satellites.paint.size).toEqual({ width: 250, height: 330 });
    expect("retired" in state.satellites).toBe(false);
  });

  it("brings an open panel saved off screen in a larger window back into view", async () => {
    const saved = defaultSatellites();
    saved.taberna = { ...saved.taberna, isOpen: true, position: { x: 2100, y: 1300 } };
    localStorage.setItem(SATELLITES_STORAGE_KEY, JSON.stringify({ state: { satellites: saved }, version: 0 }));
    setWindow(1024, 700);
    const state = await reload();
    expect(state.satellites.taberna.position).toEqual({ x: 636, y: 252 });
  });

  it.each([
    ["another version", JSON.stringify({ state: { satellites: { paint: { isOpen: true } } }, version: 3 })],
    ["text that is not JSON", "{oops"],
  ])("ignores a saved record of %s", async (_name, text) => {
    localStorage.setItem(SATELLITES_STORAGE_KEY, text);
    const state = await reload();
    expect(state.satellites.paint.isOpen).toBe(false);
  });
});
