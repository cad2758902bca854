// The zero surface of a sampled grid as an indexed triangle mesh (marching
// cubes). A corner is inside when its distance is below 0 (exactly 0 is
// outside). Vertices are welded as they are emitted: one vertex per crossed
// grid edge, and one per grid corner that vertices snap to, so neighbouring
// cells share the vertices of their common edges and the mesh has no cracks.
import { EDGE_TABLE, TRIANGLE_TABLE } from "./marchingCubesTables";
import type { SampleGrid } from "./sampleGrid";

/** Corner offsets (i, j, k) in table order. */
const CORNERS = [
  [0, 0, 0],
  [1, 0, 0],
  [1, 0, 1],
  [0, 0, 1],
  [0, 1, 0],
  [1, 1, 0],
  [1, 1, 1],
  [0, 1, 1],
] as const;

/** The two corners of each edge, in table order. */
const EDGES = [
  [0, 1],
  [1, 2],
  [2, 3],
  [3, 0],
  [4, 5],
  [5, 6],
  [6, 7],
  [7, 4],
  [0, 4],
  [1, 5],
  [2, 6],
  [3, 7],
] as const;

const EDGE_A = EDGES.map(([a]) => a);
const EDGE_B = EDGES.map(([, b]) => b);
/** The axis each edge runs along: 0 x, 1 y, 2 z. */
const EDGE_AXIS = EDGES.map(([a, b]) => CORNERS[a].findIndex((v, axis) => v !== CORNERS[b][axis]));

/** Distances this close to 0 snap the vertex to the corner. */
const SNAP = 1e-5;

export interface MarchedMesh {
  vertices: Float32Array;
  normals: Float32Array;
  indices: Uint32Array;
  vertexMaterials: Uint8Array;
}

/** Growable flat arrays of the mesh being built. */
class Growing<T extends Float64Array | Uint32Array | Uint8Array> {
  length = 0;
  constructor(
    public data: T,
    private readonly make: (size: number) => T,
  ) {}
  push(value: number): void {
    if (this.length === this.data.length) {
      const bigger = this.make(this.data.length * 2);
      bigger.set(this.data);
      this.data = bigger;
    }
    this.data[this.length++] = value;
  }
}

/**
 * Marches the grid's cells, or only `cells` (cell numbers i + j·res + k·res²
 * in increasing order) when the caller knows that no other cell holds
 * surface; the mesh is the same either way.
 */
export function marchingCubes(grid: SampleGrid, cells?: Uint32Array): MarchedMesh {
  const { res, n, min, step, distances, materials } = grid;
  const nn = n * n;
  const positions = new Growing(new Float64Array(3 * 1024), (size) => new Float64Array(size));
  const vertexMaterials = new Growing(new Uint8Array(1024), (size) => new Uint8Array(size));
  const indices = new Growing(new Uint32Array(3 * 1024), (size) => new Uint32Array(size));
  // Vertex number + 1 of each grid edge (3 per grid point: along x, y, z) and
  // of each grid corner, or 0 while it has none.
  const edgeVertex = new Int32Array(3 * n * nn);
  const cornerVertex = new Int32Array(n * nn);

  const cornerIndex = new Int32Array(8);
  const gx = (g: number) => min[0] + (g % n) * step[0];
  const gy = (g: number) => min[1] + (Math.floor(g / n) % n) * step[1];
  const gz = (g: number) => min[2] + Math.floor(g / nn) * step[2];
  const addVertex = (x: number, y: number, z: number, material: number) => {
    positions.push(x);
    positions.push(y);
    positions.push(z);
    vertexMaterials.push(material);
    return vertexMaterials.length - 1;
  };
  const cornerVertexOf = (g: number) => {
    if (cornerVertex[g] === 0) cornerVertex[g] = addVertex(gx(g), gy(g), gz(g), materials[g]) + 1;
    return cornerVertex[g] - 1;
  };

  /** The vertex on edge e of the cell, made on first use. */
  const vertexOnEdge = (e: number): number => {
    const ga = cornerIndex[EDGE_A[e]];
    const gb = cornerIndex[EDGE_B[e]];
    const key = Math.min(ga, gb) * 3 + EDGE_AXIS[e];
    const known = edgeVertex[key];
    if (known > 0) return known - 1;
    const va = distances[ga];
    const vb = distances[gb];
    let index: number;
    if (Math.abs(va) < SNAP) index = cornerVertexOf(ga);
    else if (Math.abs(vb) < SNAP) index = cornerVertexOf(gb);
    else if (Math.abs(va - vb) < SNAP) index = cornerVertexOf(ga);
    else {
      const t = -va / (vb - va);
      const ax = gx(ga);
      const ay = gy(ga);
      const az = gz(ga);
      index = addVertex(
        ax + t * (gx(gb) - ax),
        ay + t * (gy(gb) - ay),
        az + t * (gz(gb) - az),
        t < 0.5 ? materials[ga] : materials[gb],
      );
    }
    edgeVertex[key] = index + 1;
    return index;
  };

  const cornerOffset = CORNERS.map(([di, dj, dk]) => di + dj * n + dk * nn);
  const march = (i: number, j: number, k: number) => {
    let cubeCase = 0;
    const base = i + j * n + k * nn;
    for (let c = 0; c < 8; c++) {
      const g = base + cornerOffset[c];
      cornerIndex[c] = g;
      if (distances[g] < 0) cubeCase |= 1 << c;
    }
    if (EDGE_TABLE[cubeCase] === 0) return;
    const row = cubeCase * 16;
    for (let t = 0; TRIANGLE_TABLE[row + t] !== -1; t += 3) {
      const a = vertexOnEdge(TRIANGLE_TABLE[row + t]);
      const b = vertexOnEdge(TRIANGLE_TABLE[row + t + 1]);
      const c = vertexOnEdge(TRIANGLE_TABLE[row + t + 2]);
      // Snapping can fold a triangle onto an edge: it has no area and is left out.
      if (a !== b && b !== c && a !== c) {
        indices.push(a);
        indices.push(b);
        indices.push(c);
      }
    }
  };
  if (cells) {
    const rr = res * res;
    for (let c = 0; c < cells.length; c++) {
      const cell = cells[c];
      march(cell % res, Math.floor(cell / res) % res, Math.floor(cell / rr));
    }
  } else {
    for (let k = 0; k < res; k++) for (let j = 0; j < res; j++) for (let i = 0; i < res; i++) march(i, j, k);
  }

  const vertices = Float32Array.from(positions.data.subarray(0, positions.length));
  const triangleIndices = indices.data.slice(0, indices.length);
  return {
    vertices,
    normals: areaWeightedNormals(vertices, triangleIndices),
    indices: triangleIndices,
    vertexMaterials: vertexMaterials.data.slice(0, vertexMaterials.length),
  };
}

/** Per vertex the normalised sum of its triangles' unnormalised face normals; (0, 1, 0) where that sum is 0. */
export function areaWeightedNormals(vertices: Float32Array, indices: ArrayLike<number>): Float32Array {
  const sums = new Float64Array(vertices.length);
  for (let t = 0; t < indices.length; t += 3) {
    const a = indices[t] * 3;
    const b = indices[t + 1] * 3;
    const c = indices[t + 2] * 3;
    const ux = vertices[b] - vertices[a];
    const uy = vertices[b + 1] - vertices[a + 1];
    const uz = vertices[b + 2] - vertices[a + 2];
    const vx = vertices[c] - vertices[a];
    const vy = vertices[c + 1] - vertices[a + 1];
    const vz = vertices[c + 2] - vertices[a + 2];
    const nx = uy * vz - uz * vy;
    const ny = uz * vx - ux * vz;
    const nz = ux * vy - uy * vx;
    sums[a] += nx;
    sums[a + 1] += ny;
    sums[a + 2] += nz;
    sums[b] += nx;
    sums[b + 1] += ny;
    sums[b + 2] += nz;
    sums[c] += nx;
    sums[c + 1] += ny;
    sums[c + 2] += nz;
  }
  const normals = new Float32Array(vertices.length);
  for (let v = 0; v < normals.length; v += 3) {
    const length = Math.hypot(sums[v], sums[v + 1], sums[v + 2]);
    if (length === 0) normals[v + 1] = 1;
    else {
      normals[v] = sums[v] / length;
      normals[v + 1] = sums[v + 1] / length;
      normals[v + 2] = sums[v + 2] / length;
    }
  }
  return normals;
}
