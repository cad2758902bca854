// The mesh of a free sketch object: its outline inflated by the sketch
// module, in a plain material of the object's colour.
import { Mesh, MeshStandardMaterial } from "three";
import { buildTeddyAuto } from "../../sketch";

export async function buildSketchObjectMesh(outline: { x: number; y: number }[], color: string): Promise<Mesh> {
  const geometry = await buildTeddyAuto(outline);
  const mesh = new Mesh(geometry, new MeshStandardMaterial({ color, roughness: 0.7, metalness: 0.1 }));
  mesh.castShadow = true;
  mesh.receiveShadow = true;
  return mesh;
}

export function disposeSketchObjectMesh(mesh: Mesh): void {
  mesh.removeFromParent();
  mesh.geometry.dispose();
  (mesh.material as MeshStandardMaterial).dispose();
}
