// The box of what a prop's scene object shows, in the object's own space:
// the meshes under it, leaving out the marks around a prop (its selection
// ring and its meeple base).
import { Box3, Matrix4, type Mesh, type Object3D } from "three";

export const SELECTION_RING = "selection-ring";
export const MEEPLE_BASE = "meeple-base";

const NOT_MEASURED = new Set([SELECTION_RING, MEEPLE_BASE]);

/** The box of the meshes under `root` in its own space; empty when none has a shape. */
export function contentBox(root: Object3D): Box3 {
  root.updateWorldMatrix(true, true);
  const toRoot = new Matrix4().copy(root.matrixWorld).invert();
  const box = new Box3();
  const part = new Box3();
  const relative = new Matrix4();
  root.traverse((child) => {
    const mesh = child as Mesh;
    if (child === root || !mesh.isMesh || NOT_MEASURED.has(child.name)) return;
    const position = mesh.geometry?.getAttribute("position");
    if (!position || position.count === 0) return;
    if (!mesh.geometry.boundingBox) mesh.geometry.computeBoundingBox();
    part.copy(mesh.geometry.boundingBox!).applyMatrix4(relative.multiplyMatrices(toRoot, mesh.matrixWorld));
    box.union(part);
  });
  return box;
}
