// Where something dropped on the world view lands: the terrain under the
// pointer, or else a point five units ahead of the camera on the ground.
import { Raycaster, Vector2, Vector3, type Camera, type Object3D } from "three";
import type { MundusState } from "../store/mundusState";

export interface WorldPoint {
  x: number;
  y: number;
  z: number;
}

/**
 * Five units ahead of the camera along its viewing direction flattened to
 * the ground, at height 0. A camera looking straight down has no ground
 * direction (nor one within a thousandth); the point is then below it.
 */
export function pointAheadOfCamera(camera: Camera, distance = 5): WorldPoint {
  camera.updateMatrixWorld();
  const direction = new Vector3();
  camera.getWorldDirection(direction);
  direction.y = 0;
  if (direction.lengthSq() > 1e-6) direction.normalize().multiplyScalar(distance);
  const position = new Vector3().setFromMatrixPosition(camera.matrixWorld);
  return { x: position.x + direction.x, y: 0, z: position.z + direction.z };
}

/** The terrain point under (clientX, clientY) of the view's element, else the point ahead of the camera. */
export function dropPoint(
  clientX: number,
  clientY: number,
  camera: Camera,
  container: HTMLElement,
  terrain: readonly Object3D[],
): WorldPoint {
  const rect = container.getBoundingClientRect();
  const ndc = new Vector2(
    ((clientX - rect.left) / (rect.width || 1)) * 2 - 1,
    -((clientY - rect.top) / (rect.height || 1)) * 2 + 1,
  );
  const ray = new Raycaster();
  ray.setFromCamera(ndc, camera);
  const [hit] = ray.intersectObjects([...terrain], false);
  if (hit) return { x: hit.point.x, y: hit.point.y, z: hit.point.z };
  return pointAheadOfCamera(camera);
}

/** Five units ahead of the camera on the ground, or the origin while the view has no camera. */
export function aheadOfCamera(camera: Camera | null): WorldPoint {
  return camera ? pointAheadOfCamera(camera) : { x: 0, y: 0, z: 0 };
}

/** Where a drop at this pointer position lands on the world's terrain; the origin while the view is not ready. */
export function worldDropPoint(
  state: Pick<MundusState, "camera" | "container" | "tiles">,
  clientX: number,
  clientY: number,
): WorldPoint {
  const { camera, container, tiles } = state;
  if (!camera || !container) return { x: 0, y: 0, z: 0 };
  const terrain: Object3D[] = [];
  for (const tile of tiles.values()) if (tile.mesh) terrain.push(tile.mesh);
  return dropPoint(clientX, clientY, camera, container, terrain);
}
