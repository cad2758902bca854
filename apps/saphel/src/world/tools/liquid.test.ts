import { describe, expect, it } from "vitest";
import { addSquare, sceneOnlyStore, shapeTile, tileAt, type WorldStore } from "../testing/worldFixture";
import { pointIndex, type TerrainTile } from "../terrain/tileGrid";

/** A bowl 1.5 deep around (0, 0) whose rim is 1 high except a notch (the lip) 0.6 high on its east side. */
function bowl(store: WorldStore): TerrainTile {
  store.getState().addTile(0, 0);
  const tile = tileAt(store, 0, 0);
  shapeTile(tile, (x, z) => {
    const d = Math.hypot(x, z);
    if (d < 4) return -1.5 + d * 0.3;
    if (d < 6) return x > 3 && Math.abs(z) < 1 ? 0.6 : 1;
    return 0.2;
  });
  return tile;
}

function wetPoints(tile: TerrainTile): number[] {
  const out: number[] = [];
  tile.waterLevels.forEach((level, i) => {
    if (level > tile.heights[i]) out.push(i);
  });
  return out;
}

describe("pouring and draining water", { timeout: 60_000 }, () => {
  it("fills a basin step by step and never rises above its lowest rim point", () => {
    const store = sceneOnlyStore();
    const tile = bowl(store);
    const s = store.getState();
    s.setBrushSize(3);
    // Steps of 0.045 do not land on the lip by themselves: the last one is cut to it.
    s.setBrushStrength(0.9);
    const centre = pointIndex(16, 16);
    const outside = pointIndex(16 + 12, 16);
    let previous = -Infinity;
    let steps = 0;
    while (previous < 0.6 && steps < 200) {
      s.applyLiquid(0, 0);
      steps += 1;
      const level = tile.waterLevels[centre];
      expect(level).toBeGreaterThan(previous);
      expect(level).toBeLessThanOrEqual(0.6);
      for (const p of wetPoints(tile)) expect(tile.waterLevels[p]).toBeLessThanOrEqual(0.6);
      expect(tile.waterLevels[outside]).toBe(-Infinity);
      previous = level;
    }
    expect(previous).toBe(0.6);
    // The pool covers the bowl's floor up to the rim.
    expect(tile.waterLevels[pointIndex(16 + 5, 16)]).toBe(0.6);
    expect(tile.waterLevels[pointIndex(16, 16 + 5)]).toBe(0.6);
    expect(store.getState().globalWaterMesh).not.toBeNull();
  });

  it("lays a 0.05 film on flat ground instead of rising", () => {
    const store = sceneOnlyStore();
    addSquare(store, 0, 1);
    const s = store.getState();
    s.setLiquidColor("#e74c3c");
    for (let i = 0; i < 3; i++) s.applyLiquid(10, 10);
    const tile = tileAt(store, 1, 1);
    expect(tile.waterLevels[pointIndex(0, 0)]).toBeCloseTo(0.05, 12);
    expect(tile.waterColors[pointIndex(0, 0)]).not.toBe(0x3498db);
    expect(tileAt(store, 0, 0).waterLevels[pointIndex(32, 32)]).toBeCloseTo(0.05, 12);
    expect(tile.waterLevels[pointIndex(10, 10)]).toBe(-Infinity);
  });

  it.each([
    ["shallow water is cleared at once", 0.15, [-Infinity]],
    ["deep water drops by 0.1 · strength across the body", 1, [0.95, 0.9, 0.85]],
  ])("draining: %s", (_name, depth, expected) => {
    const store = sceneOnlyStore();
    addSquare(store, 0, 1);
    for (const tile of store.getState().tiles.values()) tile.waterLevels.fill(depth);
    const s = store.getState();
    s.setLiquidMode("remove");
    s.setBrushStrength(0.5);
    const far = tileAt(store, 1, 1);
    for (const level of expected) {
      s.applyLiquid(0, 0);
      expect(tileAt(store, 0, 0).waterLevels[pointIndex(16, 16)]).toBeCloseTo(level, 9);
      // Shallow: only under the brush. Deep: the whole connected body, even far away.
      expect(far.waterLevels[pointIndex(20, 20)]).toBeCloseTo(level === -Infinity ? depth : level, 9);
    }
  });
});
