import { Euler, Group, Mesh, Vector3 } from "three";
import { describe, expect, it } from "vitest";
import { createFabricaRecord } from "../../props/fabricaRecord";
import { createMundusStore } from "../store/useMundusStore";
import { createRedrawDemand, frameDrawn, KEEPALIVE_MS, redrawDue, watchInput, watchStore } from "./redrawDemand";

describe("when the world view draws", () => {
  it("draws after a change and then not again until the next change, the camera moving, or the keepalive, which keys push back", () => {
    const demand = createRedrawDemand();
    expect(redrawDue(demand, 1000, false)).toBe(true);
    expect(redrawDue(demand, 1016, false)).toBe(false);
    expect(redrawDue(demand, 1032, true)).toBe(true);
    demand.wanted = true;
    expect(redrawDue(demand, 1048, false)).toBe(true);
    expect(redrawDue(demand, 1048 + KEEPALIVE_MS - 1, false)).toBe(false);
    expect(redrawDue(demand, 1048 + KEEPALIVE_MS, false)).toBe(true);
    // A frame that takes 200 ms to draw comes back unasked only every 4 s.
    expect(redrawDue(demand, 3000, true)).toBe(true);
    frameDrawn(demand, 3000, 3200);
    expect(redrawDue(demand, 3000 + 3999, false)).toBe(false);
    expect(redrawDue(demand, 3000 + 4000, false)).toBe(true);
    // A key pushes the keepalive back: no frame drawn unasked while the user types.
    frameDrawn(demand, 7000, 7010);
    demand.lastKey = 7000 + KEEPALIVE_MS - 10;
    expect(redrawDue(demand, 7000 + KEEPALIVE_MS, false)).toBe(false);
    expect(redrawDue(demand, 7000 + 2 * KEEPALIVE_MS - 11, false)).toBe(false);
    expect(redrawDue(demand, 7000 + 2 * KEEPALIVE_MS - 10, false)).toBe(true);
    // A change asked for is drawn at once, keys or not.
    demand.lastKey = 9500;
    demand.wanted = true;
    expect(redrawDue(demand, 9501, false)).toBe(true);
  });

  it("is asked for a frame by every change of the store, but not by a new record of the prop edited in place nor the timer or the making of its next solid", () => {
    const store = createMundusStore();
    const demand = createRedrawDemand();
    watchStore(store, demand);
    const preview = {
      fabrica: createFabricaRecord("sculpted-object"),
      position: new Vector3(),
      rotation: new Euler(),
      scale: 1,
      mesh: new Group(),
    };
    const settle = () => redrawDue(demand, performance.now(), false);
    store.setState({ editingPreview: preview });
    expect(demand.wanted).toBe(true);
    settle();
    store.setState({ editingPreview: { ...preview, fabrica: { ...preview.fabrica, name: "Renamed" } } });
    expect(demand.wanted).toBe(false);
    const timer = setTimeout(() => {}, 0);
    store.setState({ _editingCSGDebounce: timer });
    clearTimeout(timer);
    expect(demand.wanted).toBe(false);
    store.setState({ editingCSGPending: true });
    expect(demand.wanted).toBe(false);
    for (const change of [
      { editingPreview: { ...preview, mesh: new Group() } },
      { editingPreview: { ...preview, position: new Vector3(1, 0, 0) } },
      { editingPreview: { ...preview, scale: 2 } },
      { editingPreview: null },
      { editingCSGMesh: new Mesh(), editingCSGPending: false },
      { activeTool: "sculpe" as const },
    ]) {
      settle();
      store.setState(change);
      expect(demand.wanted).toBe(true);
    }
  });

  it("is asked for a frame by the pointer over the view and a resized window, until it stops watching", () => {
    const listeners = new Map<string, () => void>();
    const container = {
      addEventListener: (type: string, listener: () => void) => listeners.set(type, listener),
      removeEventListener: (type: string) => listeners.delete(type),
    } as unknown as HTMLElement;
    const target = globalThis as unknown as { window?: unknown };
    const hadWindow = "window" in target;
    if (!hadWindow) target.window = new EventTarget();
    try {
      const demand = createRedrawDemand();
      const stop = watchInput(container, demand);
      for (const type of ["pointermove", "pointerdown", "wheel"]) {
        redrawDue(demand, 0, false);
        listeners.get(type)!();
        expect(demand.wanted).toBe(true);
      }
      redrawDue(demand, 0, false);
      window.dispatchEvent(new Event("resize"));
      expect(demand.wanted).toBe(true);
      const beforeKey = performance.now();
      window.dispatchEvent(new Event("keydown"));
      expect(demand.lastKey).toBeGreaterThanOrEqual(beforeKey);
      const keyWhileWatched = demand.lastKey;
      stop();
      expect(listeners.size).toBe(0);
      redrawDue(demand, 0, false);
      window.dispatchEvent(new Event("resize"));
      window.dispatchEvent(new Event("keydown"));
      expect(demand.wanted).toBe(false);
      expect(demand.lastKey).toBe(keyWhileWatched);
    } finally {
      if (!hadWindow) delete target.window;
    }
  });
});
