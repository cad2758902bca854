// The shape of a tile's ground geometry: the flat plane every tile starts
// from, copied rather than built again for each tile, and its normals and
// bounds recomputed straight on the typed arrays. The results are those of
// three.js's own computeVertexNormals, computeBoundingBox and
// computeBoundingSphere, operation for operation, without their per-vertex
// objects: a map load or a brush stroke recomputes them for many tiles.
import { Box3, BufferAttribute, BufferGeometry, PlaneGeometry, Sphere } from "three";
import { TILE_CELLS, TILE_SIZE } from "./tileConstants";

let template: BufferGeometry | null = null;

/** The flat plane of a tile laid on the ground: the plane's rows run along +z. */
function flatPlane(): BufferGeometry {
  template ??= new PlaneGeometry(TILE_SIZE, TILE_SIZE, TILE_CELLS, TILE_CELLS).rotateX(-Math.PI / 2);
  return template;
}

/**
 * A new flat tile plane with its own copies of the plane's arrays and a
 * vertex colour attribute (black), all in one block of memory: a map's load
 * makes a plane for every tile, and one block each is far less to ask for.
 */
export function tilePlaneGeometry(): BufferGeometry {
  const plane = flatPlane();
  const planeIndex = plane.index!.array as Uint16Array;
  const arrays = (["position", "normal", "uv"] as const).map(
    (name) => [name, plane.getAttribute(name) as BufferAttribute] as const,
  );
  const points = (plane.getAttribute("position") as BufferAttribute).count;
  let floats = points * 3; // colour
  for (const [, attribute] of arrays) floats += attribute.array.length;
  const block = new ArrayBuffer(floats * 4 + planeIndex.byteLength);
  const geometry = new BufferGeometry();
  let at = 0;
  for (const [name, attribute] of arrays) {
    const array = new Float32Array(block, at, attribute.array.length);
    array.set(attribute.array as Float32Array);
    geometry.setAttribute(name, new BufferAttribute(array, attribute.itemSize));
    at += array.byteLength;
  }
  geometry.setAttribute("color", new BufferAttribute(new Float32Array(block, at, points * 3), 3));
  at += points * 3 * 4;
  const index = new Uint16Array(block, at, planeIndex.length);
  index.set(planeIndex);
  geometry.setIndex(new BufferAttribute(index, 1));
  return geometry;
}

/** Area-weighted vertex normals of an indexed triangle mesh, as three.js computes them. */
export function computeIndexedNormals(geometry: BufferGeometry): void {
  const position = geometry.getAttribute("position") as BufferAttribute;
  const index = geometry.index;
  if (!index) {
    geometry.computeVertexNormals();
    return;
  }
  const p = position.array as Float32Array;
  let normal = geometry.getAttribute("normal") as BufferAttribute | undefined;
  if (!normal || normal.count !== position.count) {
    normal = new BufferAttribute(new Float32Array(position.count * 3), 3);
    geometry.setAttribute("normal", normal);
  }
  const n = normal.array as Float32Array;
  n.fill(0);
  const ix = index.array;
  for (let i = 0; i < ix.length; i += 3) {
    const a = ix[i] * 3;
    const b = ix[i + 1] * 3;
    const c = ix[i + 2] * 3;
    const bx = p[b];
    const by = p[b + 1];
    const bz = p[b + 2];
    // (C − B) × (A − B)
    const cbx = p[c] - bx;
    const cby = p[c + 1] - by;
    const cbz = p[c + 2] - bz;
    const abx = p[a] - bx;
    const aby = p[a + 1] - by;
    const abz = p[a + 2] - bz;
    const x = cby * abz - cbz * aby;
    const y = cbz * abx - cbx * abz;
    const z = cbx * aby - cby * abx;
    n[a] += x;
    n[a + 1] += y;
    n[a + 2] += z;
    n[b] += x;
    n[b + 1] += y;
    n[b + 2] += z;
    n[c] += x;
    n[c + 1] += y;
    n[c + 2] += z;
  }
  for (let i = 0; i < n.length; i += 3) {
    const x = n[i];
    const y = n[i + 1];
    const z = n[i + 2];
    const scale = 1 / (Math.sqrt(x * x + y * y + z * z) || 1);
    n[i] = x * scale;
    n[i + 1] = y * scale;
    n[i + 2] = z * scale;
  }
  normal.needsUpdate = true;
}

/** The geometry's bounding box and sphere from its positions, as three.js computes them. */
export function computeBounds(geometry: BufferGeometry): void {
  const p = (geometry.getAttribute("position") as BufferAttribute).array as Float32Array;
  let minX = Infinity;
  let minY = Infinity;
  let minZ = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  let maxZ = -Infinity;
  for (let i = 0; i < p.length; i += 3) {
    const x = p[i];
    const y = p[i + 1];
    const z = p[i + 2];
    minX = Math.min(minX, x);
    minY = Math.min(minY, y);
    minZ = Math.min(minZ, z);
    maxX = Math.max(maxX, x);
    maxY = Math.max(maxY, y);
    maxZ = Math.max(maxZ, z);
  }
  const box = (geometry.boundingBox ??= new Box3());
  box.min.set(minX, minY, minZ);
  box.max.set(maxX, maxY, maxZ);
  const sphere = (geometry.boundingSphere ??= new Sphere());
  const cx = (minX + maxX) * 0.5;
  const cy = (minY + maxY) * 0.5;
  const cz = (minZ + maxZ) * 0.5;
  let farthest = 0;
  for (let i = 0; i < p.length; i += 3) {
    const dx = cx - p[i];
    const dy = cy - p[i + 1];
    const dz = cz - p[i + 2];
    farthest = Math.max(farthest, dx * dx + dy * dy + dz * dz);
  }
  sphere.center.set(cx, cy, cz);
  sphere.radius = Math.sqrt(farthest);
}
