// All water of the map as one transparent surface: per wet cell a marching-
// squares pattern chosen by which corners hold water, vertices welded across
// cells and tiles by position, and walls where the surface ends at an edge
// with no water beyond.
import { BufferAttribute, BufferGeometry, DoubleSide, Mesh, MeshStandardMaterial } from "three";
import { POINT_SPACING, SKIRT_BOTTOM, TILE_CELLS, TILE_POINTS, TILE_SIZE } from "./tileConstants";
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

/** Half-cell offsets (x, z) of the corner and midpoint names within a cell. */
const CORNER_OFFSET: Record<Corner, [number, number]> = {
  A: [0, 0],
  B: [2, 0],
  C: [0, 2],
  D: [2, 2],
  T: [1, 0],
  U: [1, 2],
  L: [0, 1],
  R: [2, 1],
};

/** Per mask, the triangles' points as flat half-cell offsets: x0, z0, x1, z1, … */
const MASK_OFFSETS: readonly (readonly number[] | undefined)[] = Array.from({ length: 16 }, (_, mask) =>
  WATER_TRIANGLES[mask]?.flatMap((triangle) => triangle.flatMap((corner) => CORNER_OFFSET[corner])),
);

/** A side of a cell that may get a wall: its corner bits, its corners (offsets from the cell) and the step out of the tile. */
interface WallSide {
  bits: number;
  corners: readonly [number, number, number, number];
  /** The tile across this side when the cell lies on the tile's border. */
  out: "west" | "east" | "north" | "south";
  leaves(c: number, r: number): boolean;
  /** Triangles over top 1, top 2, bottom 1, bottom 2 (0..3). */
  triangles: readonly number[];
}

const LAST_CELL = TILE_CELLS - 1;
const WALLS: readonly WallSide[] = [
  { bits: 1 | 4, corners: [0, 0, 0, 1], out: "west", leaves: (c) => c === 0, triangles: [0, 1, 2, 1, 3, 2] },
  { bits: 2 | 8, corners: [1, 0, 1, 1], out: "east", leaves: (c) => c === LAST_CELL, triangles: [0, 2, 1, 1, 2, 3] },
  { bits: 1 | 2, corners: [0, 0, 1, 0], out: "north", leaves: (_c, r) => r === 0, triangles: [0, 2, 1, 1, 2, 3] },
  {
    bits: 4 | 8,
    corners: [0, 1, 1, 1],
    out: "south",
    leaves: (_c, r) => r === LAST_CELL,
    triangles: [0, 1, 2, 1, 3, 2],
  },
];

/** Where a point of this tile's border lies in the tile across `side` (the coincident point). */
function across(side: WallSide["out"], column: number, row: number): number {
  if (side === "west") return pointIndex(TILE_CELLS, row);
  if (side === "east") return pointIndex(0, row);
  if (side === "north") return pointIndex(column, TILE_CELLS);
  return pointIndex(column, 0);
}

const wetAt = (tile: TerrainTile, i: number) => tile.waterLevels[i] > tile.heights[i];

const LATTICE = 2 * TILE_CELLS + 1;

/** A typed array that grows as values are appended. */
class Growable<T extends Float32Array | Uint32Array> {
  array: T;
  length = 0;

  constructor(private readonly make: { new (size: number): T }) {
    this.array = new make(4096);
  }

  private room(extra: number): void {
    if (this.length + extra <= this.array.length) return;
    const bigger = new this.make(Math.max(this.array.length * 2, this.length + extra));
    bigger.set(this.array);
    this.array = bigger;
  }

  push(value: number): void {
    this.room(1);
    this.array[this.length++] = value;
  }

  push3(a: number, b: number, c: number): void {
    this.room(3);
    this.array[this.length++] = a;
    this.array[this.length++] = b;
    this.array[this.length++] = c;
  }

  /** The filled part, as its own array. */
  done(): T {
    return this.array.slice(0, this.length) as T;
  }
}

/**
 * Collects the surface and wall triangles of all tiles. Surface points lie
 * on a lattice of half cells; each tile keeps a table of the points made on
 * its lattice, and a point on a tile border is entered in the neighbouring
 * tiles' tables too, so points are welded by position across the map.
 */
class WaterBuilder {
  readonly positions = new Growable(Float32Array);
  readonly colours = new Growable(Float32Array);
  readonly index = new Growable(Uint32Array);
  private readonly made = new Map<TerrainTile, Int32Array>();

  constructor(private readonly tiles: TileMap) {}

  private table(tile: TerrainTile): Int32Array {
    let table = this.made.get(tile);
    if (!table) {
      table = new Int32Array(LATTICE * LATTICE).fill(-1);
      this.made.set(tile, table);
    }
    return table;
  }

  /** The surface point at half-cell (lx, lz) of a tile: it keeps its first colour and takes the highest level. */
  shared(tile: TerrainTile, lx: number, lz: number, y: number, r: number, g: number, b: number): number {
    const table = this.table(tile);
    const found = table[lz * LATTICE + lx];
    if (found >= 0) {
      const heights = this.positions.array;
      if (y > heights[found * 3 + 1]) heights[found * 3 + 1] = y;
      return found;
    }
    const at = this.positions.length / 3;
    this.positions.push3(
      TILE_SIZE * tile.x - TILE_SIZE / 2 + lx * HALF,
      y,
      TILE_SIZE * tile.z - TILE_SIZE / 2 + lz * HALF,
    );
    this.colours.push3(r, g, b);
    table[lz * LATTICE + lx] = at;
    const last = LATTICE - 1;
    const dxs = lx === 0 ? [0, -1] : lx === last ? [0, 1] : [0];
    const dzs = lz === 0 ? [0, -1] : lz === last ? [0, 1] : [0];
    for (const dz of dzs) {
      for (const dx of dxs) {
        if (dx === 0 && dz === 0) continue;
        const other = this.tiles.get(tileKey(tile.x + dx, tile.z + dz));
        if (!other) continue;
        const ox = dx === 0 ? lx : dx < 0 ? last : 0;
        const oz = dz === 0 ? lz : dz < 0 ? last : 0;
        this.table(other)[oz * LATTICE + ox] = at;
      }
    }
    return at;
  }
}

const HALF = POINT_SPACING / 2;

/** Builds the geometry of every tile's water, or null when no cell shows water. */
export function buildWaterGeometry(tiles: TileMap): BufferGeometry | null {
  const builder = new WaterBuilder(tiles);
  for (const tile of tiles.values()) addTileWater(tiles, tile, builder);
  if (builder.positions.length === 0) return null;
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new BufferAttribute(builder.positions.done(), 3));
  geometry.setAttribute("color", new BufferAttribute(builder.colours.done(), 3));
  geometry.setIndex(new BufferAttribute(builder.index.done(), 1));
  geometry.computeVertexNormals();
  return geometry;
}

function addTileWater(tiles: TileMap, tile: TerrainTile, builder: WaterBuilder): void {
  const { heights, waterLevels, waterColors } = tile;
  const { positions, colours, index } = builder;
  const neighbour = {
    west: tiles.get(tileKey(tile.x - 1, tile.z)),
    east: tiles.get(tileKey(tile.x + 1, tile.z)),
    north: tiles.get(tileKey(tile.x, tile.z - 1)),
    south: tiles.get(tileKey(tile.x, tile.z + 1)),
  };
  for (let r = 0; r < TILE_CELLS; r++) {
    for (let c = 0; c < TILE_CELLS; c++) {
      const ia = pointIndex(c, r);
      const ib = ia + 1;
      const ic = ia + TILE_POINTS;
      const id = ic + 1;
      const la = waterLevels[ia];
      const lb = waterLevels[ib];
      const lc = waterLevels[ic];
      const ld = waterLevels[id];
      const mask =
        (la > -Infinity ? 1 : 0) | (lb > -Infinity ? 2 : 0) | (lc > -Infinity ? 4 : 0) | (ld > -Infinity ? 8 : 0);
      if (mask === 0) continue;
      const level = Math.max(la, lb, lc, ld);
      if (level <= heights[ia] && level <= heights[ib] && level <= heights[ic] && level <= heights[id]) continue;
      const colour = waterColors[mask & 1 ? ia : mask & 2 ? ib : mask & 4 ? ic : id];
      const cr = ((colour >> 16) & 255) / 255;
      const cg = ((colour >> 8) & 255) / 255;
      const cb = (colour & 255) / 255;

      const offsets = MASK_OFFSETS[mask]!;
      for (let k = 0; k < offsets.length; k += 2) {
        index.push(builder.shared(tile, 2 * c + offsets[k], 2 * r + offsets[k + 1], level, cr, cg, cb));
      }

      for (const side of WALLS) {
        if ((mask & side.bits) !== side.bits) continue;
        const [c1, r1, c2, r2] = side.corners;
        const p1 = pointIndex(c + c1, r + r1);
        const p2 = pointIndex(c + c2, r + r2);
        // The neighbouring cell shares this side's two grid points; across a
        // tile border those are the coincident points of the next tile, and
        // no tile there counts as dry.
        const outside = side.leaves(c, r);
        const next = outside ? neighbour[side.out] : tile;
        if (next) {
          const q1 = outside ? across(side.out, c + c1, r + r1) : p1;
          const q2 = outside ? across(side.out, c + c2, r + r2) : p2;
          if (wetAt(next, q1) || wetAt(next, q2)) continue;
        }
        const h1 = heights[p1];
        const h2 = heights[p2];
        const deep = outside && (level - h1 > 0.2 || level - h2 > 0.2);
        const b1 = deep ? Math.min(h1, SKIRT_BOTTOM) : h1;
        const b2 = deep ? Math.min(h2, SKIRT_BOTTOM) : h2;
        const wx1 = pointWorld(tile.x, c + c1);
        const wz1 = pointWorld(tile.z, r + r1);
        const wx2 = pointWorld(tile.x, c + c2);
        const wz2 = pointWorld(tile.z, r + r2);
        const base = positions.length / 3;
        positions.push3(wx1, level, wz1);
        positions.push3(wx2, level, wz2);
        positions.push3(wx1, b1, wz1);
        positions.push3(wx2, b2, wz2);
        for (let k = 0; k < 4; k++) colours.push3(cr, cg, cb);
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
