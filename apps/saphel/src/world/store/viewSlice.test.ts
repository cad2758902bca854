import { afterEach, describe, expect, it, vi } from "vitest";
import { sceneOnlyStore } from "../testing/worldFixture";

describe("modes, tools and the map scale", () => {
  afterEach(() => vi.restoreAllMocks());

  it("refuses terrain tools in ludarium with a warning, and switching there falls back to the view tool", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const store = sceneOnlyStore();
    const s = store.getState();
    s.setTool("sculpe");
    s.setMode("ludarium");
    expect(store.getState().activeTool).toBe("view");
    expect(log).toHaveBeenCalledWith("[DUDEZI] Switched to Ludarium (player view)");
    for (const tool of ["sculpe", "paint", "liquidum", "expand", "fabricate"] as const) {
      s.setTool(tool);
      expect(store.getState().activeTool).toBe("view");
      expect(warn).toHaveBeenLastCalledWith("[DUDEZI] Tool", tool, "not available in Ludarium mode");
    }
    s.setTool("select");
    expect(store.getState().activeTool).toBe("select");
    s.setMode("forge");
    expect(store.getState().activeTool).toBe("select");
    expect(log).toHaveBeenLastCalledWith("[DUDEZI] Switched to Forge (editor)");
    s.setMode("forge");
    expect(log).toHaveBeenCalledTimes(2);
  });

  it("keeps a joined player in ludarium", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "log").mockImplementation(() => {});
    const store = sceneOnlyStore();
    store.setState({ _session: { status: () => "joined", send: () => {} } });
    store.getState().setMode("ludarium");
    store.getState().setMode("forge");
    expect(store.getState().mode).toBe("ludarium");
    expect(store.getState().worldRefusal?.text).toBe(
      "Forge refused: the map belongs to the GERENS while you are joined to a session.",
    );
    expect(warn).toHaveBeenCalledWith("[DUDEZI]", store.getState().worldRefusal?.text);
  });

  it.each([
    [Number.NaN, 1],
    [Number.POSITIVE_INFINITY, 1],
    [0.1, 0.2],
    [500, 100],
    [2.5, 2.5],
  ])("setMetrica(%f) leaves the scale at %f", (value, expected) => {
    const store = sceneOnlyStore();
    store.getState().setMetrica(value);
    expect(store.getState().metrica).toBe(expected);
  });

  it("clamps the water opacity and keeps the other settings as given", () => {
    const store = sceneOnlyStore();
    const s = store.getState();
    s.setLiquidOpacity(0);
    expect(store.getState().liquidOpacity).toBe(0.1);
    s.setLiquidOpacity(3);
    expect(store.getState().liquidOpacity).toBe(1);
    s.setBrushSize(42);
    expect(store.getState().brushSize).toBe(42);
  });
});
