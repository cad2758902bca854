import { describe, expect, it } from "vitest";
import { addSquare, sceneOnlyStore, shapeTile, tileAt } from "../testing/worldFixture";
import { srgbHexToLinearPacked } from "./colour";
import { edgeIndices, heightSampler, pointIndex, terrainHeightAt, tileKey } from "./tileGrid";

describe("tile keys and heights", () => {
  it("names tiles by their decimal coordinates", () => {
    expect([tileKey(0, 0), tileKey(-1, 2), tileKey(10, -3)]).toEqual(["0,0", "-1,2", "10,-3"]);
  });

  it("reads heights bilinearly, exactly on grid points and 0 outside every tile", () => {
    const store = sceneOnlyStore();
    store.getState().addTile(0, 0);
    const tile = tileAt(store, 0, 0);
    shapeTile(tile, (x, z) => 2 * x + 3 * z);
    const { tiles } = store.getState();
    // On grid points, and between them (a plane is reproduced exactly by bilinear mixing).
    for (const [x, z] of [
      [0, 0],
      [-10, -10],
      [9.9, 9.9],
      [0.625, -1.25],
      [0.3, 0.2],
      [-7.77, 4.01],
    ]) {
      expect(terrainHeightAt(tiles, x, z)).toBeCloseTo(2 * x + 3 * z, 9);
    }
    // A tile's far borders belong to the next tile square.
    expect(terrainHeightAt(tiles, 10, 0)).toBe(0);
    expect(terrainHeightAt(tiles, 10.5, 0)).toBe(0);
    expect(terrainHeightAt(tiles, 0, -10.01)).toBe(0);
  });

  it("stores colours as linear-light bytes of the sRGB choice", () => {
    const toLinear = (v: number) => (v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
    for (const hex of ["#4a7c4e", "#3498db", "#ffffff", "#000000", "#8B4513"]) {
      const [r, g, b] = [1, 3, 5].map((i) => Math.floor(toLinear(parseInt(hex.slice(i, i + 2), 16) / 255) * 255));
      expect(srgbHexToLinearPacked(hex)).toBe((r << 16) | (g << 8) | b);
    }
  });

  it("starts a new tile with the neighbours' edge heights, flat inside and in the default colour", () => {
    const store = sceneOnlyStore();
    store.getState().addTile(0, 0);
    shapeTile(tileAt(store, 0, 0), (x, z) => 1 + Math.sin(x) + z / 10);
    store.getState().addTile(1, 0);
    store.getState().addTile(0, 1);
    const centre = tileAt(store, 0, 0);
    const east = tileAt(store, 1, 0);
    const south = tileAt(store, 0, 1);
    expect(edgeIndices("west").map((i) => east.heights[i])).toEqual(edgeIndices("east").map((i) => centre.heights[i]));
    expect(edgeIndices("north").map((i) => south.heights[i])).toEqual(
      edgeIndices("south").map((i) => centre.heights[i]),
    );
    expect(east.heights[pointIndex(16, 16)]).toBe(0);
    expect(new Set(east.colors)).toEqual(new Set([srgbHexToLinearPacked("#4a7c4e")]));
    // The mesh shows the grid.
    const y = east.mesh!.geometry.getAttribute("position").getY(pointIndex(0, 7));
    expect(y).toBeCloseTo(centre.heights[pointIndex(32, 7)], 5);
  });

  it("adds nothing twice and nothing without a scene", () => {
    const store = sceneOnlyStore();
    addSquare(store, 0, 0);
    const first = tileAt(store, 0, 0);
    store.getState().addTile(0, 0);
    expect(tileAt(store, 0, 0)).toBe(first);
    store.setState({ scene: null });
    store.getState().addTile(5, 5);
    expect(store.getState().tiles.has("5,5")).toBe(false);
  });
});

describe("heights along a line", () => {
  it("are the same as each point's own lookup, across tiles, gaps and the map's edge", () => {
    const store = sceneOnlyStore();
    addSquare(store, -2, 1);
    store.getState().removeTile(0, -1);
    for (const tile of store.getState().tiles.values())
      shapeTile(tile, (x, z) => Math.sin(x * 0.37) * 3 + Math.cos(z * 0.21 + x * 0.05) * 2);
    const tiles = store.getState().tiles;
    const sampler = heightSampler(tiles);
    const out = new Float64Array(401);
    for (const alongZ of [true, false]) {
      for (const at of [-100, -50.5, -30, -10, -9.99, 0, 0.3125, 10, 19.5, 30, 100]) {
        sampler.line(alongZ, at, -100, 0.5, out);
        for (let k = 0; k < out.length; k++) {
          const t = -100 + k * 0.5;
          expect(out[k]).toBe(alongZ ? terrainHeightAt(tiles, at, t) : terrainHeightAt(tiles, t, at));
        }
      }
    }
  });
});
