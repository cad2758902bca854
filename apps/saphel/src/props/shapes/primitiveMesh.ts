// One scene mesh per primitive, and the release of what a built prop holds.
import { Box3, Mesh, MeshStandardMaterial, type Material, type Object3D } from "three";
import type { FabricaPrimitive } from "../fabricaRecord";
import { createPrimitiveGeometry } from "./primitiveGeometry";

export const PRIMITIVE_ROUGHNESS = 0.7;
export const PRIMITIVE_METALNESS = 0.1;

export function primitiveMaterial(color: string): MeshStandardMaterial {
  return new MeshStandardMaterial({ color, roughness: PRIMITIVE_ROUGHNESS, metalness: PRIMITIVE_METALNESS });
}

/**
 * The primitive's unit shape as a mesh named by the primitive's id, placed by
 * its position, rotation (the scene's Euler order X, Y, Z) and scale.
 */
export function createPrimitiveMesh(primitive: FabricaPrimitive): Mesh {
  const geometry = createPrimitiveGeometry(primitive.type, primitive.teddyPath);
  const mesh = new Mesh(geometry, primitiveMaterial(primitive.color));
  mesh.name = primitive.id;
  mesh.position.set(...primitive.position);
  mesh.rotation.set(...primitive.rotation);
  mesh.scale.set(...primitive.scale);
  mesh.castShadow = true;
  mesh.receiveShadow = true;
  if (primitive.type === "teddy") {
    geometry.computeBoundingBox();
    console.log("[createPrimitiveMesh] Teddy geo bounds:", geometry.boundingBox ?? new Box3());
    console.log("[createPrimitiveMesh] Teddy scale:", primitive.scale);
  }
  return mesh;
}

/**
 * Releases the geometry and every material of each mesh under the object,
 * and the side materials a paper display keeps beside its card. A material
 * gives back its pictures when it is released.
 */
export function disposeObjectTree(object: Object3D): void {
  const materials = new Set<Material>();
  object.traverse((child) => {
    const kept = child.userData?.paperMaterials as Record<string, Material | null> | undefined;
    if (kept && typeof kept === "object")
      for (const material of Object.values(kept)) if (material) materials.add(material);
    const mesh = child as Partial<Mesh>;
    if (!mesh.isMesh) return;
    mesh.geometry?.dispose();
    for (const material of Array.isArray(mesh.material) ? mesh.material : mesh.material ? [mesh.material] : [])
      materials.add(material);
  });
  for (const material of materials) material.dispose();
}
