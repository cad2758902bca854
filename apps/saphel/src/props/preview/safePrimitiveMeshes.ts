// One mesh per primitive for the views, where a shape that cannot be built
// (a sketched shape before the inflation module is loaded, or a broken
// outline) must not take the view down: it shows as a wireframe box in its
// place, named by its id like a built one, and the failure is given back
// for the view to tell the user.
import { BoxGeometry, Mesh } from "three";
import type { FabricaPrimitive } from "../fabricaRecord";
import { createPrimitiveMesh } from "../shapes/primitiveMesh";
import { NEUTRAL_GREY, lookMaterial } from "./previewLooks";

export interface PrimitiveMeshes {
  meshes: Mesh[];
  /** One text per primitive that could not be built. */
  errors: string[];
}

export function failedPrimitiveMesh(primitive: FabricaPrimitive, error: string): Mesh {
  const mesh = new Mesh(new BoxGeometry(1, 1, 1), lookMaterial({ color: NEUTRAL_GREY, wireframe: true }));
  mesh.name = primitive.id;
  mesh.position.set(...primitive.position);
  mesh.rotation.set(...primitive.rotation);
  mesh.scale.set(...primitive.scale);
  mesh.userData = { placeholder: true, primitiveId: primitive.id, error };
  return mesh;
}

export function buildPrimitiveMeshes(primitives: readonly FabricaPrimitive[]): PrimitiveMeshes {
  const meshes: Mesh[] = [];
  const errors: string[] = [];
  for (const primitive of primitives) {
    try {
      meshes.push(createPrimitiveMesh(primitive));
    } catch (failure) {
      const message = failure instanceof Error ? failure.message : String(failure);
      console.error(`[buildPrimitiveMeshes] ${primitive.type} ${primitive.id} could not be built:`, failure);
      errors.push(`${primitive.type} ${primitive.id}: ${message}`);
      meshes.push(failedPrimitiveMesh(primitive, message));
    }
  }
  return { meshes, errors };
}
