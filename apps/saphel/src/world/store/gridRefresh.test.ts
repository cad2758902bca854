import { afterEach, describe, expect, it, vi } from "vitest";
import type { GridLegend } from "../grid/GridLegend";
import { addSquare, sceneOnlyStore } from "../testing/worldFixture";
import { GRID_REFRESH_DELAY_MS } from "./terrainSlice";

describe("the grid following the ground while it is sculpted", () => {
  afterEach(() => vi.useRealTimers());

  it("follows once, a delay after the last brush step, with a timer set only now and then", async () => {
    vi.useFakeTimers();
    const store = sceneOnlyStore();
    addSquare(store, -1, 1);
    const invalidate = vi.fn();
    store.setState({ gridLegend: { invalidate, setMetrica() {}, visible: false } as unknown as GridLegend });
    store.getState().updateGrid();
    invalidate.mockClear();
    const timers = vi.spyOn(globalThis, "setTimeout");
    // A second of a stroke at 60 frames a second.
    for (let frame = 0; frame < 60; frame++) {
      store.getState().modifyTerrain(frame * 0.3, 0, 0.5);
      await vi.advanceTimersByTimeAsync(16);
    }
    const gridTimers = timers.mock.calls.filter(([, ms]) => typeof ms === "number" && ms <= GRID_REFRESH_DELAY_MS);
    expect(gridTimers.length).toBeGreaterThan(0);
    expect(gridTimers.length).toBeLessThanOrEqual(15);
    expect(invalidate).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(GRID_REFRESH_DELAY_MS - 16 - 1);
    expect(invalidate).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(invalidate).toHaveBeenCalledTimes(1);
    expect(store.getState()._gridUpdateTimeout).toBeNull();
    // The next stroke is followed again.
    store.getState().modifyTerrain(0, 0, 0.5);
    await vi.advanceTimersByTimeAsync(GRID_REFRESH_DELAY_MS);
    expect(invalidate).toHaveBeenCalledTimes(2);
    timers.mockRestore();
  });
});
