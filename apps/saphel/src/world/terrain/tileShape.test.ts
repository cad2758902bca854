import { BufferAttribute, PlaneGeometry, SphereGeometry, type BufferGeometry } from "three";
import { describe, expect, it } from "vitest";
import { sceneOnlyStore, shapeTile, tileAt } from "../testing/worldFixture";
import { TILE_CELLS, TILE_POINT_COUNT, TILE_SIZE } from "./tileConstants";
import { freshGrids, gridsOfPlace, openEdges, type TileGrids } from "./tileGrid";
import { buildTerrainMesh, rebuildSkirt, writeGridsToGeometry } from "./tileMesh";
import { computeBounds, computeIndexedNormals, tilePlaneGeometry } from "./tileShape";

const array = (geometry: BufferGeometry, name: string) => Array.from(geometry.getAttribute(name).array);

/** The same geometry twice: one for three.js's own computations, one for ours. */
function twins(make: () => BufferGeometry): [BufferGeometry, BufferGeometry] {
  return [make(), make()];
}

describe("tile shape", () => {
  it("starts every tile from the flat plane three.js lays on the ground, in arrays of its own", () => {
    const plane = new PlaneGeometry(TILE_SIZE, TILE_SIZE, TILE_CELLS, TILE_CELLS).rotateX(-Math.PI / 2);
    const a = tilePlaneGeometry();
    const b = tilePlaneGeometry();
    for (const name of ["position", "normal", "uv"]) expect(array(a, name)).toEqual(array(plane, name));
    expect(Array.from(a.index!.array)).toEqual(Array.from(plane.index!.array));
    (a.getAttribute("position").array as Float32Array)[1] = 5;
    expect(b.getAttribute("position").getY(0)).toBe(plane.getAttribute("position").getY(0));
  });

  it.each([
    [
      "a sculpted tile",
      () => {
        const grids = freshGrids();
        shapeTile({ ...grids, x: 0, z: 0, mesh: null, skirtMesh: null }, (x, z) => Math.sin(x * 0.7) * Math.cos(z) * 3);
        return buildTerrainMesh({ ...grids, x: 0, z: 0 }).geometry;
      },
    ],
    [
      "a tile with a cliff",
      () => {
        const grids = freshGrids();
        grids.heights.fill(40, 500, 560);
        return buildTerrainMesh({ ...grids, x: 2, z: -1 }).geometry;
      },
    ],
    ["an indexed sphere", () => new SphereGeometry(1.3, 17, 9)],
  ])("gives %s the very normals and bounds three.js computes", (_name, make) => {
    const [theirs, ours] = twins(make);
    // Stale normals and bounds first, so nothing is inherited.
    ours.setAttribute(
      "normal",
      new BufferAttribute(new Float32Array(ours.getAttribute("position").count * 3).fill(7), 3),
    );
    theirs.computeVertexNormals();
    theirs.computeBoundingBox();
    theirs.computeBoundingSphere();
    computeIndexedNormals(ours);
    computeBounds(ours);
    expect(array(ours, "normal")).toEqual(array(theirs, "normal"));
    expect(ours.boundingBox!.equals(theirs.boundingBox!)).toBe(true);
    expect(ours.boundingSphere!.equals(theirs.boundingSphere!)).toBe(true);
  });
});

describe("adding many tiles at once", () => {
  // Places in an order that seeds edges from earlier tiles, one of them twice.
  const places = [
    { x: 0, z: 0 },
    { x: 1, z: 0 },
    { x: 0, z: 1 },
    { x: -1, z: 0 },
    { x: 1, z: 0 },
    { x: 5, z: 5 },
  ];
  /** Grids that leave some points to the seeding: only the inner points are written. */
  const fill = (i: number, grids: ReturnType<typeof freshGrids>) => {
    for (let p = 40; p < 1040; p++) {
      grids.heights[p] = Math.sin(i * 3.1 + p * 0.05) * (i + 1);
      grids.colors[p] = (i * 0x010203 + p) & 0xffffff;
      if (p % 7 === 0) grids.waterLevels[p] = i;
    }
  };

  /** The same tiles with the same grids, meshes and skirts, in the store's scene. */
  function expectSameTiles(got: ReturnType<typeof sceneOnlyStore>, want: ReturnType<typeof sceneOnlyStore>) {
    expect([...got.getState().tiles.keys()]).toEqual([...want.getState().tiles.keys()]);
    for (const [key, tile] of want.getState().tiles) {
      const other = got.getState().tiles.get(key)!;
      for (const grid of ["heights", "colors", "waterLevels", "waterColors"] as const)
        expect(Array.from(other[grid]), `${key} ${grid}`).toEqual(Array.from(tile[grid]));
      for (const name of ["position", "color", "normal"])
        expect(array(other.mesh!.geometry, name), `${key} ${name}`).toEqual(array(tile.mesh!.geometry, name));
      expect(array(other.skirtMesh!.geometry, "position"), `${key} skirt`).toEqual(
        array(tile.skirtMesh!.geometry, "position"),
      );
      expect(other.mesh!.parent).toBe(got.getState().scene);
    }
  }

  it("leaves the same tiles, meshes and skirts as adding them one by one", () => {
    // As a map used to be put in place: each tile added, given its grids and shown from them; then every skirt.
    const one = sceneOnlyStore();
    places.forEach((place, i) => {
      one.getState().addTile(place.x, place.z);
      const tile = tileAt(one, place.x, place.z);
      fill(i, tile);
      writeGridsToGeometry(tile.mesh!.geometry, tile);
    });
    const { tiles } = one.getState();
    for (const tile of tiles.values()) rebuildSkirt(tile, openEdges(tiles, tile.x, tile.z));
    const all = sceneOnlyStore();
    all.getState()._addTiles(places, fill);

    expectSameTiles(all, one);
  });

  it("gives tiles views of grids given end to end, the same as filling each, and each its own points", () => {
    const count = places.length * TILE_POINT_COUNT;
    const endToEnd: TileGrids = {
      heights: new Float64Array(count),
      colors: new Uint32Array(count),
      waterLevels: new Float64Array(count).fill(-Infinity),
      waterColors: new Uint32Array(count),
    };
    places.forEach((_, i) => {
      const grids = gridsOfPlace(endToEnd, i);
      for (let p = 0; p < TILE_POINT_COUNT; p++) {
        grids.heights[p] = Math.cos(i * 1.7 + p * 0.03) * (i + 2);
        grids.colors[p] = (i * 0x030201 + p * 7) & 0xffffff;
        grids.waterColors[p] = i + p;
        if (p % 5 === 0) grids.waterLevels[p] = i / 2;
      }
    });
    const filled = sceneOnlyStore();
    filled.getState()._addTiles(places, (i, grids) => {
      const given = gridsOfPlace(endToEnd, i);
      grids.heights.set(given.heights);
      grids.colors.set(given.colors);
      grids.waterLevels.set(given.waterLevels);
      grids.waterColors.set(given.waterColors);
    });
    const viewed = sceneOnlyStore();
    viewed.getState()._addTiles(places, endToEnd);

    expectSameTiles(viewed, filled);
    // A tile's edit stays its own.
    const [first, second] = [...viewed.getState().tiles.values()];
    const before = Array.from(second.heights);
    first.heights.fill(9);
    expect(Array.from(second.heights)).toEqual(before);
  });
});
