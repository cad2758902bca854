import { describe, expect, it } from "vitest";
import { sceneOnlyStore, tileAt } from "../testing/worldFixture";
import { ALL_EDGES, freshGrids, pointIndex } from "./tileGrid";
import { buildSkirtGeometry } from "./tileMesh";

const quads = (store: ReturnType<typeof sceneOnlyStore>, x: number, z: number) =>
  (tileAt(store, x, z).skirtMesh!.geometry.getIndex()?.count ?? 0) / 6;

describe("skirts", () => {
  it("close all four sides of a lone tile, and adding a neighbour removes the shared side of both", () => {
    const store = sceneOnlyStore();
    store.getState().addTile(0, 0);
    expect(quads(store, 0, 0)).toBe(4 * 32);
    store.getState().addTile(1, 0);
    expect(quads(store, 0, 0)).toBe(3 * 32);
    expect(quads(store, 1, 0)).toBe(3 * 32);
    // The east skirt of tile (0, 0) is gone: no skirt vertex lies inside its east side.
    const xs = tileAt(store, 0, 0).skirtMesh!.geometry.getAttribute("position");
    for (let i = 0; i < xs.count; i++) expect(xs.getX(i) === 10 && Math.abs(xs.getZ(i)) < 10).toBe(false);
    store.getState().addTile(0, 1);
    expect(quads(store, 0, 0)).toBe(2 * 32);
  });

  it("reaches from the edge heights down to −2 and skips segments lying wholly at or below it", () => {
    const grids = freshGrids();
    grids.heights[pointIndex(0, 0)] = 3;
    grids.heights[pointIndex(5, 0)] = -2;
    grids.heights[pointIndex(6, 0)] = -2.5;
    const geometry = buildSkirtGeometry(grids.heights, grids.colors, { ...ALL_EDGES, south: false });
    expect(geometry.getIndex()!.count / 6).toBe(3 * 32 - 1);
    const ys = geometry.getAttribute("position");
    // First north quad: top 1 at the corner height, bottoms at −2.
    expect([ys.getY(0), ys.getY(1), ys.getY(2), ys.getY(3)]).toEqual([3, 0, -2, -2]);
    expect([ys.getX(0), ys.getZ(0), ys.getX(1)]).toEqual([-10, -10, -9.375]);
  });
});
