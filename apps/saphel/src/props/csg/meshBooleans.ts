// Mesh booleans for the shapes that have no distance function (sketched
// shapes): addition, subtraction and intersection of closed triangle meshes,
// carrying position and normal. The solid-geometry module (WebAssembly) is
// loaded once, on first need; every result it gives is a closed 2-manifold.
import { BufferAttribute, BufferGeometry } from "three";
import type { Manifold, ManifoldToplevel } from "manifold-3d";
import { loadSolidModule } from "../mesh/solidModule";
import { normaliseNormals } from "./normals";

let loaded: ManifoldToplevel | null = null;

/** Loads the solid-geometry module; later calls share the first load (a failed load is tried again). */
export async function loadMeshBooleans(): Promise<ManifoldToplevel> {
  loaded = await loadSolidModule();
  return loaded;
}

export const MESH_BOOLEANS_NOT_LOADED = "Mesh booleans not loaded";

function module(): ManifoldToplevel {
  if (!loaded) throw new Error(MESH_BOOLEANS_NOT_LOADED);
  return loaded;
}

type Operation = "add" | "subtract" | "intersect";

/** "subtract" and "smoothsubtract" remove, "intersect" intersects, anything else adds. */
function operationOf(operation: string): Operation {
  if (operation === "subtract" || operation === "smoothsubtract") return "subtract";
  if (operation === "intersect") return "intersect";
  return "add";
}

/** No geometry, or one without triangles. */
export const isEmpty = (geometry: BufferGeometry | null): boolean =>
  !geometry || (geometry.getAttribute("position")?.count ?? 0) === 0;

/**
 * A geometry as a solid: vertices at the same position are joined (a shape
 * may repeat a vertex to give it another normal), so the solid is closed
 * wherever the shape's surface is. Throws when it is not a closed surface.
 */
function solidOf(m: ManifoldToplevel, geometry: BufferGeometry): Manifold {
  const position = geometry.getAttribute("position");
  const normal = geometry.getAttribute("normal");
  const count = position.count;
  const properties = new Float32Array(count * 6);
  for (let v = 0; v < count; v++) {
    properties[v * 6] = position.getX(v);
    properties[v * 6 + 1] = position.getY(v);
    properties[v * 6 + 2] = position.getZ(v);
    if (normal) {
      properties[v * 6 + 3] = normal.getX(v);
      properties[v * 6 + 4] = normal.getY(v);
      properties[v * 6 + 5] = normal.getZ(v);
    }
  }
  const index = geometry.getIndex();
  const triVerts = index ? Uint32Array.from(index.array) : Uint32Array.from({ length: count }, (_, v) => v);
  const mesh = new m.Mesh({ numProp: 6, vertProperties: properties, triVerts });
  mesh.merge();
  return new m.Manifold(mesh);
}

/** A solid's surface as an indexed geometry with position and unit normal. */
function geometryOf(solid: Manifold): BufferGeometry {
  const mesh = solid.getMesh();
  const count = mesh.vertProperties.length / mesh.numProp;
  const positions = new Float32Array(count * 3);
  const normals = new Float32Array(count * 3);
  for (let v = 0; v < count; v++) {
    for (let c = 0; c < 3; c++) {
      positions[v * 3 + c] = mesh.vertProperties[v * mesh.numProp + c];
      normals[v * 3 + c] = mesh.vertProperties[v * mesh.numProp + 3 + c];
    }
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new BufferAttribute(positions, 3));
  geometry.setAttribute("normal", new BufferAttribute(normaliseNormals(normals, positions, mesh.triVerts), 3));
  geometry.setIndex(new BufferAttribute(mesh.triVerts, 1));
  return geometry;
}

/**
 * Applies `shape` (in the prop's space) to `solid` by the operation. No solid
 * (or an empty one) is nothing: adding gives the shape, removing and
 * intersecting give nothing. The result is a new geometry; the caller
 * releases the inputs. Needs `loadMeshBooleans` to have finished.
 */
export function applyMeshBoolean(
  solid: BufferGeometry | null,
  shape: BufferGeometry,
  operation: string,
): BufferGeometry | null {
  const op = operationOf(operation);
  if (!solid || isEmpty(solid)) return op === "add" && !isEmpty(shape) ? stripToCarried(shape.clone()) : null;
  if (isEmpty(shape)) return op === "intersect" ? null : solid.clone();
  const m = module();
  const owned: Manifold[] = [];
  try {
    const a = solidOf(m, solid);
    owned.push(a);
    const b = solidOf(m, shape);
    owned.push(b);
    const result = op === "add" ? a.add(b) : op === "subtract" ? a.subtract(b) : a.intersect(b);
    owned.push(result);
    if (result.isEmpty()) return null;
    return geometryOf(result);
  } finally {
    for (const manifold of owned) manifold.delete();
  }
}

/** Keeps only the attributes that the boolean step carries. */
export function stripToCarried(geometry: BufferGeometry): BufferGeometry {
  for (const name of Object.keys(geometry.attributes)) {
    if (name !== "position" && name !== "normal") geometry.deleteAttribute(name);
  }
  geometry.clearGroups();
  return geometry;
}
