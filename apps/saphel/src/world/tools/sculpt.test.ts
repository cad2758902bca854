import { describe, expect, it } from "vitest";
import { addSquare, sceneOnlyStore, shapeTile, tileAt } from "../testing/worldFixture";
import { edgeIndices, pointIndex, terrainHeightAt } from "../terrain/tileGrid";

describe("raising, lowering and smoothing", { timeout: 60_000 }, () => {
  it("keeps the shared edge of two tiles equal after a raise across their border, in grids and meshes", () => {
    const store = sceneOnlyStore();
    addSquare(store, 0, 1);
    const s = store.getState();
    s.setBrushSize(4);
    s.setBrushStrength(0.7);
    // Strokes over the border x = 10 and the corner (10, 10), raising and lowering.
    for (const [x, z, amount] of [
      [10, 3, 0.1],
      [9.7, 3.3, 0.1],
      [10.2, 9.9, -0.1],
      [10, 10, 0.1],
    ])
      s.modifyTerrain(x, z, amount);
    const west = tileAt(store, 0, 0);
    const east = tileAt(store, 1, 0);
    const westEdge = edgeIndices("east").map((i) => west.heights[i]);
    const eastEdge = edgeIndices("west").map((i) => east.heights[i]);
    expect(eastEdge).toEqual(westEdge);
    expect(Math.max(...westEdge)).toBeGreaterThan(0.05);
    const meshY = (tile: typeof west, i: number) => tile.mesh!.geometry.getAttribute("position").getY(i);
    edgeIndices("east").forEach((i, k) => expect(meshY(west, i)).toBeCloseTo(meshY(east, edgeIndices("west")[k]), 6));
    // The four tiles meeting at (10, 10) agree there.
    const corner = [
      tileAt(store, 0, 0).heights[pointIndex(32, 32)],
      tileAt(store, 1, 0).heights[pointIndex(0, 32)],
      tileAt(store, 0, 1).heights[pointIndex(32, 0)],
      tileAt(store, 1, 1).heights[pointIndex(0, 0)],
    ];
    expect(new Set(corner).size).toBe(1);
  });

  it("raises by amount · strength · (1 − d / size) and changes nothing outside the brush or the tiles", () => {
    const store = sceneOnlyStore();
    store.getState().addTile(0, 0);
    const s = store.getState();
    s.setBrushSize(2);
    s.setBrushStrength(0.5);
    s.modifyTerrain(0, 0, 1);
    const { tiles } = store.getState();
    expect(terrainHeightAt(tiles, 0, 0)).toBeCloseTo(0.5, 9);
    expect(terrainHeightAt(tiles, 1.25, 0)).toBeCloseTo(0.5 * (1 - 1.25 / 2), 9);
    expect(terrainHeightAt(tiles, 1.875, 1.875)).toBe(0);
    const before = tileAt(store, 0, 0).heights.slice();
    s.modifyTerrain(40, 40, 1);
    expect(tileAt(store, 0, 0).heights).toEqual(before);
  });

  it("smoothing leaves a flat area as it is and pulls a bump toward its surroundings without digging", () => {
    const store = sceneOnlyStore();
    store.getState().addTile(0, 0);
    const tile = tileAt(store, 0, 0);
    shapeTile(tile, () => 1.5);
    store.getState().smoothTerrain(0, 0);
    expect(new Set(tile.heights)).toEqual(new Set([1.5]));

    shapeTile(tile, (x, z) => (Math.hypot(x, z) < 1 ? 2 : 0));
    let lowest = 0;
    for (let i = 0; i < 40; i++) {
      store.getState().smoothTerrain(0, 0);
      lowest = Math.min(lowest, ...tile.heights);
    }
    expect(lowest).toBeGreaterThanOrEqual(0);
    expect(tile.heights[pointIndex(16, 16)]).toBeLessThan(1);
  });
});
