// Checks of an indexed triangle mesh for the tests and the benchmark:
// closedness, orientation, enclosed volume, and whether a point lies inside
// (by ray crossings). Never imported by the page itself.

export interface IndexedMesh {
  vertices: ArrayLike<number>;
  indices: ArrayLike<number>;
}

/** Edges used by other than exactly two triangles, each once in either direction; [] for a closed mesh. */
export function openEdges(mesh: IndexedMesh): string[] {
  const uses = new Map<string, number>();
  const { indices } = mesh;
  for (let t = 0; t < indices.length; t += 3) {
    for (let e = 0; e < 3; e++) {
      const a = indices[t + e];
      const b = indices[t + ((e + 1) % 3)];
      const key = a < b ? `${a}-${b}` : `${b}-${a}`;
      uses.set(key, (uses.get(key) ?? 0) + 1);
    }
  }
  return [...uses].filter(([, n]) => n !== 2).map(([key]) => key);
}

/** Whether every edge is walked once in each direction: the triangles agree on one orientation. */
export function consistentlyOriented(mesh: IndexedMesh): boolean {
  const directed = new Set<string>();
  const { indices } = mesh;
  for (let t = 0; t < indices.length; t += 3) {
    for (let e = 0; e < 3; e++) {
      const key = `${indices[t + e]}>${indices[t + ((e + 1) % 3)]}`;
      if (directed.has(key)) return false;
      directed.add(key);
    }
  }
  return true;
}

/** Enclosed volume; positive when the triangles wind counter-clockwise seen from outside. */
export function signedVolume(mesh: IndexedMesh): number {
  const { vertices: v, indices } = mesh;
  let volume = 0;
  for (let t = 0; t < indices.length; t += 3) {
    const a = indices[t] * 3;
    const b = indices[t + 1] * 3;
    const c = indices[t + 2] * 3;
    volume +=
      v[a] * (v[b + 1] * v[c + 2] - v[b + 2] * v[c + 1]) -
      v[a + 1] * (v[b] * v[c + 2] - v[b + 2] * v[c]) +
      v[a + 2] * (v[b] * v[c + 1] - v[b + 1] * v[c]);
  }
  return volume / 6;
}

/**
 * Whether a point lies inside a closed mesh: the number of triangles crossed
 * by a ray from the point is odd. The ray's direction is slightly skewed so
 * that it does not run along the grid's edges.
 */
export function isInside(mesh: IndexedMesh, point: [number, number, number]): boolean {
  const dir = [0.5773, 0.5774, 0.5775];
  const { vertices: v, indices } = mesh;
  let crossings = 0;
  for (let t = 0; t < indices.length; t += 3) {
    const a = indices[t] * 3;
    const b = indices[t + 1] * 3;
    const c = indices[t + 2] * 3;
    const e1 = [v[b] - v[a], v[b + 1] - v[a + 1], v[b + 2] - v[a + 2]];
    const e2 = [v[c] - v[a], v[c + 1] - v[a + 1], v[c + 2] - v[a + 2]];
    const p = [dir[1] * e2[2] - dir[2] * e2[1], dir[2] * e2[0] - dir[0] * e2[2], dir[0] * e2[1] - dir[1] * e2[0]];
    const det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (Math.abs(det) < 1e-12) continue;
    const s = [point[0] - v[a], point[1] - v[a + 1], point[2] - v[a + 2]];
    const u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
    if (u < 0 || u > 1) continue;
    const q = [s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]];
    const w = (dir[0] * q[0] + dir[1] * q[1] + dir[2] * q[2]) / det;
    if (w < 0 || u + w > 1) continue;
    const distance = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
    if (distance > 0) crossings++;
  }
  return crossings % 2 === 1;
}

/**
 * The mesh with vertices at the same position joined: a mesh may repeat a
 * vertex to give it another normal on each side of a crease, which leaves its
 * surface closed although its index does not say so.
 */
export function weldedByPosition(mesh: IndexedMesh): IndexedMesh {
  const first = new Map<string, number>();
  const remap: number[] = [];
  const { vertices: v } = mesh;
  for (let i = 0; i < v.length / 3; i++) {
    const key = `${v[i * 3]},${v[i * 3 + 1]},${v[i * 3 + 2]}`;
    if (!first.has(key)) first.set(key, i);
    remap.push(first.get(key)!);
  }
  return { vertices: v, indices: Array.from(mesh.indices, (i) => remap[i]) };
}

/** Edges of the surface (vertices joined by position) not shared by exactly two triangles. */
export const boundaryEdgeCount = (mesh: IndexedMesh): number => openEdges(weldedByPosition(mesh)).length;
