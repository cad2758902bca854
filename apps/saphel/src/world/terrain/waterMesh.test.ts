import { describe, expect, it } from "vitest";
import { sceneOnlyStore, tileAt } from "../testing/worldFixture";
import { TILE_POINT_COUNT } from "./tileConstants";
import { pointIndex, type TileMap } from "./tileGrid";
import { buildWaterGeometry, WATER_TRIANGLES } from "./waterMesh";

/** Tiles (0, 0) and optionally (1, 0), flat at 0, with water at the given points of tile (0, 0). */
function world(wet: [number, number, number][], { neighbour = false, terrain = 0 } = {}): TileMap {
  const store = sceneOnlyStore();
  store.getState().addTile(0, 0);
  if (neighbour) store.getState().addTile(1, 0);
  const tile = tileAt(store, 0, 0);
  tile.heights.fill(terrain);
  for (const [c, r, level] of wet) tile.waterLevels[pointIndex(c, r)] = level;
  return store.getState().tiles;
}

function surfaceTriangles(geometry: ReturnType<typeof buildWaterGeometry>): number[][] {
  const index = geometry!.getIndex()!.array;
  const out: number[][] = [];
  for (let i = 0; i < index.length; i += 3) out.push([index[i], index[i + 1], index[i + 2]]);
  return out;
}

describe("the water surface", { timeout: 60_000 }, () => {
  it("has a triangle list for every mask but 0", () => {
    expect(
      Object.keys(WATER_TRIANGLES)
        .map(Number)
        .sort((a, b) => a - b),
    ).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]);
  });

  // One interior cell (10, 10); its corners A (10,10), B (11,10), C (10,11), D (11,11).
  it.each([
    [
      6,
      [
        [11, 10],
        [10, 11],
      ],
    ],
    [
      9,
      [
        [10, 10],
        [11, 11],
      ],
    ],
  ] as const)("mask %i (two diagonal corners) gives two separate corner triangles", (_mask, corners) => {
    // Deep water on two diagonal corners of one cell; the other cells see at most one wet corner.
    const tiles = world(corners.map(([c, r]) => [c, r, 1] as [number, number, number]));
    const geometry = buildWaterGeometry(tiles)!;
    const triangles = surfaceTriangles(geometry).filter((t) => {
      const pos = geometry.getAttribute("position");
      // Surface triangles of the cell lie inside it (x, z within [−3.75, −3.125]).
      return t.every(
        (v) =>
          pos.getX(v) >= -3.75 - 1e-9 &&
          pos.getX(v) <= -3.125 + 1e-9 &&
          pos.getZ(v) >= -3.75 - 1e-9 &&
          pos.getZ(v) <= -3.125 + 1e-9 &&
          pos.getY(v) === 1,
      );
    });
    expect(triangles.length).toBe(2);
    const [a, b] = triangles;
    expect(a.some((v) => b.includes(v))).toBe(false);
  });

  it("adds nothing for a wet cell whose level is not above any corner's terrain", () => {
    expect(
      buildWaterGeometry(
        world(
          [
            [3, 3, 0.5],
            [4, 3, 0.5],
          ],
          { terrain: 0.5 },
        ),
      ),
    ).toBeNull();
    expect(buildWaterGeometry(world([]))).toBeNull();
  });

  it("welds shared corners of neighbouring cells and walls only the open border", () => {
    // A fully wet tile at level 1 over flat ground at 0: 32 × 32 cells of two triangles on 33 × 33 shared vertices,
    // and along the four open borders a wall quad per cell side, down to −2 (drop above 0.2 at the map's edge).
    const store = sceneOnlyStore();
    store.getState().addTile(0, 0);
    tileAt(store, 0, 0).waterLevels.fill(1);
    const geometry = buildWaterGeometry(store.getState().tiles)!;
    const positions = geometry.getAttribute("position");
    const walls = 4 * 32;
    expect(positions.count).toBe(TILE_POINT_COUNT + 4 * walls);
    expect(geometry.getIndex()!.count / 3).toBe(2 * 32 * 32 + 2 * walls);
    let lowest = Infinity;
    for (let i = 0; i < positions.count; i++) lowest = Math.min(lowest, positions.getY(i));
    expect(lowest).toBe(-2);

    // With a wet neighbour to the east the shared border has no wall; the surfaces join on shared vertices.
    store.getState().addTile(1, 0);
    tileAt(store, 1, 0).waterLevels.fill(1);
    const joined = buildWaterGeometry(store.getState().tiles)!;
    expect(joined.getAttribute("position").count).toBe(33 * 65 + 4 * (6 * 32));
  });
});
