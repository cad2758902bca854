// The combined solid of a sculpted prop. Primitive solids go to the mesh
// worker as brushes; sketched shapes, which have no distance function, are
// then applied to its result one by one with mesh booleans.
import { Group, Matrix4, Mesh, type BufferGeometry } from "three";
import type { FabricaPrimitive } from "../fabricaRecord";
import { createPrimitiveGeometry } from "../shapes/primitiveGeometry";
import { createPrimitiveMesh, primitiveMaterial } from "../shapes/primitiveMesh";
import { CSG_RESOLUTIONS, isAddingOperation, type CsgResolution } from "../shapes/primitiveKinds";
import { getCSGWorker, type MeshRequester } from "./CSGWorker";
import { applyMeshBoolean, isEmpty, loadMeshBooleans, stripToCarried } from "./meshBooleans";
import { brushBounds, primitiveToBrush } from "./primitiveBrush";

export interface CSGOptions {
  /** Cells per axis of the sampled box: "low" 16, "medium" 32 (the default), "high" 64. */
  resolution?: CsgResolution;
  /** The mesh-worker client (one worker or a pool); the page's own worker by default. */
  worker?: MeshRequester;
  /** Told of each failure of a mesh that is left out, so the screen can say so. */
  onFailure?(error: unknown): void;
}

export const DEFAULT_CSG_COLOR = "#888888";

/**
 * The one colour of a combined solid: that of the first primitive that adds
 * to it ("union" or "smoothunion"), or grey when none does.
 */
export function combinedColor(primitives: readonly FabricaPrimitive[]): string {
  return primitives.find((p) => isAddingOperation(p.operation))?.color ?? DEFAULT_CSG_COLOR;
}

/** A sketched shape's geometry in the prop's space: its placement baked into the vertices. */
function placedShape(primitive: FabricaPrimitive): BufferGeometry {
  const geometry = stripToCarried(createPrimitiveGeometry(primitive.type, primitive.teddyPath));
  const mesh = new Mesh(geometry);
  mesh.position.set(...primitive.position);
  mesh.rotation.set(...primitive.rotation);
  mesh.scale.set(...primitive.scale);
  mesh.updateMatrix();
  geometry.applyMatrix4(new Matrix4().copy(mesh.matrix));
  return geometry;
}

/** Applies each shape to the solid in turn, releasing what each step replaces. */
function applyShapes(start: BufferGeometry | null, shapes: readonly FabricaPrimitive[]): BufferGeometry | null {
  let solid = start;
  for (const primitive of shapes) {
    const shape = placedShape(primitive);
    try {
      const next = applyMeshBoolean(solid, shape, primitive.operation);
      solid?.dispose();
      solid = next;
    } finally {
      shape.dispose();
    }
  }
  if (isEmpty(solid)) {
    solid?.dispose();
    return null;
  }
  return solid;
}

/** The combined geometry of the primitives, or null when there is no solid (nothing left, or nothing added). */
export async function generateCSGGeometry(
  primitives: readonly FabricaPrimitive[],
  options: CSGOptions = {},
): Promise<BufferGeometry | null> {
  const taking = primitives.filter((p) => p.operation !== "none");
  if (taking.length === 0) return null;
  const sketched = taking.filter((p) => p.type === "teddy");
  const fields = taking.filter((p) => p.type !== "teddy");

  if (fields.length === 0) {
    const [first, ...rest] = sketched;
    if (rest.length > 0) await loadMeshBooleans();
    return applyShapes(placedShape(first), rest);
  }

  const brushes = fields.map(primitiveToBrush);
  const worker = options.worker ?? getCSGWorker();
  const resolution = CSG_RESOLUTIONS[options.resolution ?? "medium"] ?? CSG_RESOLUTIONS.medium;
  const [meshed] = await Promise.all([
    worker.request(brushes, brushBounds(brushes), resolution),
    sketched.length > 0 ? loadMeshBooleans() : null,
  ]);
  // An empty mesh (only removals, say) is no solid for the shapes to act on.
  return applyShapes(meshed, sketched);
}

/**
 * A group "csg-result-group" of the combined solid ("csg-combined", in one
 * colour) and of one mesh per primitive that takes no part
 * ("independent-<id>"); null when it would be empty. A failed solid is
 * logged and left out; the independent meshes are still given.
 */
export async function generateCSGMesh(
  primitives: readonly FabricaPrimitive[],
  options: CSGOptions = {},
): Promise<Group | null> {
  if (primitives.length === 0) return null;
  const group = new Group();
  group.name = "csg-result-group";
  for (const primitive of primitives) {
    if (primitive.operation !== "none") continue;
    try {
      const mesh = createPrimitiveMesh(primitive);
      mesh.name = `independent-${primitive.id}`;
      mesh.userData = { independentPrimitive: true, primitiveId: primitive.id };
      group.add(mesh);
    } catch (error) {
      console.error("[generateCSGMesh] Independent mesh failed:", error);
      options.onFailure?.(error);
    }
  }
  if (primitives.some((p) => p.operation !== "none")) {
    try {
      const geometry = await generateCSGGeometry(primitives, options);
      if (geometry) {
        const mesh = new Mesh(geometry, primitiveMaterial(combinedColor(primitives)));
        mesh.name = "csg-combined";
        mesh.castShadow = true;
        mesh.receiveShadow = true;
        group.add(mesh);
      }
    } catch (error) {
      console.error("[generateCSGMesh] CSG failed:", error);
      options.onFailure?.(error);
    }
  }
  return group.children.length > 0 ? group : null;
}
