// All water of the map as one transparent surface: per wet cell a marching-
// squares pattern chosen by which corners hold water, vertices welded across
// cells and tiles by position, and walls where the surface ends at an edge
// with no water beyond.
import { BufferGeometry, DoubleSide, Float32BufferAttribute, Mesh, MeshStandardMaterial } from "three";
import { unpackLinear } from "./colour";
import { POINT_SPACING, SKIRT_BOTTOM, TILE_CELLS, TILE_POINTS } from "./tileConstants";
import { pointIndex, pointWorld, tileKey, type TerrainTile, type TileMap } from "./tileGrid";

type Corner = "A" | "B" | "C" | "D" | "T" | "U" | "L" | "R";

/** Triangles per wet-corner mask (A = bit 1, B = 2, C = 4, D = 8). */
export const WATER_TRIANGLES: Readonly<Record<number, readonly (readonly [Corner, Corner, Corner])[]>> = {
  15: [
    ["A", "B", "C"],
    ["B", "D", "C"],
  ],
  14: [
    ["T", "B", "L"],
    ["B", "D", "L"],
    ["L", "D", "C"],
  ],
  13: [
    ["A", "T", "C"],
    ["T", "R", "C"],
    ["R", "D", "C"],
  ],
  11: [
    ["A", "B", "L"],
    ["B", "D", "L"],
    ["L", "D", "U"],
  ],
  7: [
    ["A", "B", "C"],
    ["B", "R", "C"],
    ["R", "U", "C"],
  ],
  3: [
    ["A", "B", "L"],
    ["B", "R", "L"],
  ],
  12: [
    ["L", "R", "C"],
    ["R", "D", "C"],
  ],
  5: [
    ["A", "T", "C"],
    ["T", "U", "C"],
  ],
  10: [
    ["T", "B", "U"],
    ["B", "D", "U"],
  ],
  9: [
    ["A", "T", "L"],
    ["R", "D", "U"],
  ],
  6: [
    ["T", "B", "R"],
    ["L", "U", "C"],
  ],
  1: [["A", "T", "L"]],
  2: [["T", "B", "R"]],
  4: [["L", "U", "C"]],
  8: [["R", "D", "U"]],
};

/** Whether grid point (column, row) of tile (tx, tz) holds water above its terrain; indices past 0..32 step into the next tile. */
function holdsWaterAbove(tiles: TileMap, tx: number, tz: number, column: number, row: number): boolean {
  let c = column;
  let r = row;
  let x = tx;
  let z = tz;
  if (c < 0) {
    x -= 1;
    c += TILE_POINTS;
  } else if (c > TILE_CELLS) {
    x += 1;
    c -= TILE_POINTS;
  }
  if (r < 0) {
    z -= 1;
    r += TILE_POINTS;
  } else if (r > TILE_CELLS) {
    z += 1;
    r -= TILE_POINTS;
  }
  const tile = tiles.get(tileKey(x, z));
  if (!tile) return false;
  const i = pointIndex(c, r);
  return tile.waterLevels[i] > tile.heights[i];
}

/** A side of a cell that may get a wall: its corner bits, its two corners (offsets from the cell) and the step out of the tile. */
interface WallSide {
  bits: number;
  corners: [[number, number], [number, number]];
  /** Grid step across the side, used when the neighbouring cell lies in the next tile. */
  out: [number, number];
  /** Whether the neighbouring cell lies in another tile. */
  leaves(c: number, r: number): boolean;
  /** Triangles over top 1, top 2, bottom 1, bottom 2 (0..3). */
  triangles: readonly number[];
}

const LAST_CELL = TILE_CELLS - 1;
const WALLS: readonly WallSide[] = [
  {
    bits: 1 | 4,
    corners: [
      [0, 0],
      [0, 1],
    ],
    out: [-1, 0],
    leaves: (c) => c === 0,
    triangles: [0, 1, 2, 1, 3, 2],
  },
  {
    bits: 2 | 8,
    corners: [
      [1, 0],
      [1, 1],
    ],
    out: [1, 0],
    leaves: (c) => c === LAST_CELL,
    triangles: [0, 2, 1, 1, 2, 3],
  },
  {
    bits: 1 | 2,
    corners: [
      [0, 0],
      [1, 0],
    ],
    out: [0, -1],
    leaves: (_c, r) => r === 0,
    triangles: [0, 2, 1, 1, 2, 3],
  },
  {
    bits: 4 | 8,
    corners: [
      [0, 1],
      [1, 1],
    ],
    out: [0, 1],
    leaves: (_c, r) => r === LAST_CELL,
    triangles: [0, 1, 2, 1, 3, 2],
  },
];

/** Builds the geometry of every tile's water, or null when no cell shows water. */
export function buildWaterGeometry(tiles: TileMap): BufferGeometry | null {
  const positions: number[] = [];
  const colours: number[] = [];
  const index: number[] = [];
  const welded = new Map<number, number>();
  const lattice = POINT_SPACING / 2;
  const OFFSET = 2_097_152;

  const shared = (x: number, z: number, y: number, rgb: [number, number, number]): number => {
    const key = (Math.round(x / lattice) + OFFSET) * 4_194_304 + (Math.round(z / lattice) + OFFSET);
    const found = welded.get(key);
    if (found !== undefined) {
      if (y > positions[found * 3 + 1]) positions[found * 3 + 1] = y;
      return found;
    }
    const at = positions.length / 3;
    positions.push(x, y, z);
    colours.push(rgb[0], rgb[1], rgb[2]);
    welded.set(key, at);
    return at;
  };

  for (const tile of tiles.values()) addTileWater(tiles, tile, shared, positions, colours, index);

  if (positions.length === 0) return null;
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new Float32BufferAttribute(positions, 3));
  geometry.setAttribute("color", new Float32BufferAttribute(colours, 3));
  geometry.setIndex(index);
  geometry.computeVertexNormals();
  return geometry;
}

function addTileWater(
  tiles: TileMap,
  tile: TerrainTile,
  shared: (x: number, z: number, y: number, rgb: [number, number, number]) => number,
  positions: number[],
  colours: number[],
  index: number[],
): void {
  const { heights, waterLevels, waterColors } = tile;
  for (let r = 0; r < TILE_CELLS; r++) {
    for (let c = 0; c < TILE_CELLS; c++) {
      const ia = pointIndex(c, r);
      const ib = pointIndex(c + 1, r);
      const ic = pointIndex(c, r + 1);
      const id = pointIndex(c + 1, r + 1);
      const la = waterLevels[ia];
      const lb = waterLevels[ib];
      const lc = waterLevels[ic];
      const ld = waterLevels[id];
      const mask =
        (la > -Infinity ? 1 : 0) | (lb > -Infinity ? 2 : 0) | (lc > -Infinity ? 4 : 0) | (ld > -Infinity ? 8 : 0);
      if (mask === 0) continue;
      const level = Math.max(la, lb, lc, ld);
      if (level <= heights[ia] && level <= heights[ib] && level <= heights[ic] && level <= heights[id]) continue;
      const first = mask & 1 ? ia : mask & 2 ? ib : mask & 4 ? ic : id;
      const rgb = unpackLinear(waterColors[first]);

      const x0 = pointWorld(tile.x, c);
      const x1 = pointWorld(tile.x, c + 1);
      const z0 = pointWorld(tile.z, r);
      const z1 = pointWorld(tile.z, r + 1);
      const xm = (x0 + x1) / 2;
      const zm = (z0 + z1) / 2;
      const at: Record<Corner, [number, number]> = {
        A: [x0, z0],
        B: [x1, z0],
        C: [x0, z1],
        D: [x1, z1],
        T: [xm, z0],
        U: [xm, z1],
        L: [x0, zm],
        R: [x1, zm],
      };
      for (const triangle of WATER_TRIANGLES[mask]) {
        for (const corner of triangle) index.push(shared(at[corner][0], at[corner][1], level, rgb));
      }

      for (const side of WALLS) {
        if ((mask & side.bits) !== side.bits) continue;
        // The neighbouring cell shares this side's two grid points; across a
        // tile border those are the coincident points of the next tile.
        const outside = side.leaves(c, r);
        const [dc, dr] = outside ? side.out : [0, 0];
        const wetBeyond = side.corners.some(([oc, or]) =>
          holdsWaterAbove(tiles, tile.x, tile.z, c + oc + dc, r + or + dr),
        );
        if (wetBeyond) continue;
        const [[c1, r1], [c2, r2]] = side.corners;
        const h1 = heights[pointIndex(c + c1, r + r1)];
        const h2 = heights[pointIndex(c + c2, r + r2)];
        const deep = outside && (level - h1 > 0.2 || level - h2 > 0.2);
        const b1 = deep ? Math.min(h1, SKIRT_BOTTOM) : h1;
        const b2 = deep ? Math.min(h2, SKIRT_BOTTOM) : h2;
        const wx1 = pointWorld(tile.x, c + c1);
        const wz1 = pointWorld(tile.z, r + r1);
        const wx2 = pointWorld(tile.x, c + c2);
        const wz2 = pointWorld(tile.z, r + r2);
        const base = positions.length / 3;
        positions.push(wx1, level, wz1, wx2, level, wz2, wx1, b1, wz1, wx2, b2, wz2);
        for (let k = 0; k < 4; k++) colours.push(rgb[0], rgb[1], rgb[2]);
        for (const t of side.triangles) index.push(base + t);
      }
    }
  }
}

/** The water surface's mesh for a geometry, at the given opacity. */
export function buildWaterMesh(geometry: BufferGeometry, opacity: number): Mesh {
  const material = new MeshStandardMaterial({
    vertexColors: true,
    transparent: true,
    opacity,
    side: DoubleSide,
    roughness: 0.1,
    metalness: 0.3,
    depthWrite: false,
    polygonOffset: true,
    polygonOffsetFactor: -1,
    polygonOffsetUnits: -1,
  });
  const mesh = new Mesh(geometry, material);
  mesh.receiveShadow = true;
  mesh.renderOrder = 500;
  mesh.name = "water";
  return mesh;
}
