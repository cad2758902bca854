// The meshes of a terrain tile: the vertex-coloured ground plane (vertex
// index = grid index, since the plane's rows run along +z once laid flat) and
// the skirts that close its open edges down to SKIRT_BOTTOM.
import { BufferAttribute, BufferGeometry, DoubleSide, Float32BufferAttribute, Mesh, MeshStandardMaterial } from "three";
import { unpackLinear } from "./colour";
import { SKIRT_BOTTOM, TILE_CELLS, TILE_SIZE } from "./tileConstants";
import { ALL_EDGES, edgeIndices, type Edges, type Side, type TerrainTile, type TileGrids } from "./tileGrid";
import { computeBounds, computeIndexedNormals, tilePlaneGeometry } from "./tileShape";

/** The ground mesh of a tile at its place, heights and colours from its grids. */
export function buildTerrainMesh(tile: Pick<TerrainTile, "x" | "z"> & TileGrids): Mesh {
  const geometry = tilePlaneGeometry();
  writeGridsToGeometry(geometry, tile);
  const material = new MeshStandardMaterial({ vertexColors: true, roughness: 0.8, metalness: 0.1, flatShading: false });
  const mesh = new Mesh(geometry, material);
  mesh.position.set(TILE_SIZE * tile.x, 0, TILE_SIZE * tile.z);
  mesh.receiveShadow = true;
  mesh.castShadow = false;
  mesh.userData = { type: "terrain", tileX: tile.x, tileZ: tile.z };
  // Picking may come before the next frame updates the scene's matrices.
  mesh.updateMatrixWorld();
  return mesh;
}

/** Copies every height and colour of the grids into the geometry and recomputes its normals. */
export function writeGridsToGeometry(geometry: BufferGeometry, grids: Pick<TileGrids, "heights" | "colors">): void {
  const position = geometry.getAttribute("position") as BufferAttribute;
  const color = geometry.getAttribute("color") as BufferAttribute;
  const pos = position.array as Float32Array;
  const col = color.array as Float32Array;
  const { heights, colors } = grids;
  for (let i = 0; i < heights.length; i++) {
    pos[i * 3 + 1] = heights[i];
    const packed = colors[i];
    col[i * 3] = ((packed >> 16) & 255) / 255;
    col[i * 3 + 1] = ((packed >> 8) & 255) / 255;
    col[i * 3 + 2] = (packed & 255) / 255;
  }
  position.needsUpdate = true;
  color.needsUpdate = true;
  refreshShape(geometry);
}

/** Copies the heights only (colours unchanged) and recomputes normals. */
export function writeHeightsToGeometry(geometry: BufferGeometry, heights: Float64Array): void {
  const position = geometry.getAttribute("position") as BufferAttribute;
  const pos = position.array as Float32Array;
  for (let i = 0; i < heights.length; i++) pos[i * 3 + 1] = heights[i];
  position.needsUpdate = true;
  refreshShape(geometry);
}

/** Normals and bounds after vertex heights changed. */
export function refreshShape(geometry: BufferGeometry): void {
  computeIndexedNormals(geometry);
  computeBounds(geometry);
}

const half = TILE_SIZE / 2;
const step = TILE_SIZE / TILE_CELLS;

/** Local (x, z) of the i-th point along a tile edge, in the edge's own index order (0..32). */
function edgePoint(side: Side, i: number): [number, number] {
  if (side === "north") return [-half + i * step, -half];
  if (side === "south") return [-half + i * step, half];
  if (side === "west") return [-half, -half + i * step];
  return [half, -half + i * step];
}

/** Edge segment p → p + 1 is walked forwards (north, east) or backwards (south, west) so skirts face out. */
const FORWARD: Record<Side, boolean> = { north: true, east: true, south: false, west: false };

/**
 * The skirt of a tile: per requested edge and per segment one quad from the
 * two edge points down to SKIRT_BOTTOM (skipped when both points lie at or
 * below it). Quad vertices: top 1, top 2, bottom 1, bottom 2; triangles
 * (0, 1, 2) and (1, 3, 2).
 */
export function buildSkirtGeometry(
  heights: Float64Array,
  colors: Uint32Array,
  edges: Edges = ALL_EDGES,
): BufferGeometry {
  const positions: number[] = [];
  const colours: number[] = [];
  const index: number[] = [];
  for (const side of ["north", "south", "west", "east"] as const) {
    if (!edges[side]) continue;
    const grid = edgeIndices(side);
    for (let p = 0; p < TILE_CELLS; p++) {
      const [a, b] = FORWARD[side] ? [p, p + 1] : [p + 1, p];
      const ha = heights[grid[a]];
      const hb = heights[grid[b]];
      if (ha <= SKIRT_BOTTOM && hb <= SKIRT_BOTTOM) continue;
      const base = positions.length / 3;
      const [ax, az] = edgePoint(side, a);
      const [bx, bz] = edgePoint(side, b);
      const ca = unpackLinear(colors[grid[a]]);
      const cb = unpackLinear(colors[grid[b]]);
      positions.push(ax, ha, az, bx, hb, bz, ax, SKIRT_BOTTOM, az, bx, SKIRT_BOTTOM, bz);
      colours.push(...ca, ...cb, ...ca, ...cb);
      index.push(base, base + 1, base + 2, base + 1, base + 3, base + 2);
    }
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new Float32BufferAttribute(positions, 3));
  geometry.setAttribute("color", new Float32BufferAttribute(colours, 3));
  geometry.setIndex(index);
  geometry.computeVertexNormals();
  return geometry;
}

/** An empty skirt mesh for a tile, given its geometry later by `rebuildSkirt`. */
export function buildSkirtMesh(tile: Pick<TerrainTile, "x" | "z">): Mesh {
  const material = new MeshStandardMaterial({ vertexColors: true, roughness: 0.9, metalness: 0, side: DoubleSide });
  const mesh = new Mesh(new BufferGeometry(), material);
  mesh.position.set(TILE_SIZE * tile.x, 0, TILE_SIZE * tile.z);
  mesh.receiveShadow = true;
  mesh.castShadow = true;
  return mesh;
}

/** Replaces a tile's skirt geometry for the given open edges (the old geometry is released). */
export function rebuildSkirt(tile: TerrainTile, edges: Edges): void {
  if (!tile.skirtMesh) return;
  const old = tile.skirtMesh.geometry;
  tile.skirtMesh.geometry = buildSkirtGeometry(tile.heights, tile.colors, edges);
  old.dispose();
}

/** Releases both meshes of a tile and takes them out of their parent. */
export function disposeTileMeshes(tile: TerrainTile): void {
  for (const mesh of [tile.mesh, tile.skirtMesh]) {
    if (!mesh) continue;
    mesh.removeFromParent();
    mesh.geometry.dispose();
    (mesh.material as MeshStandardMaterial).dispose();
  }
  tile.mesh = null;
  tile.skirtMesh = null;
}
