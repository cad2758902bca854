// Where a persona's token goes on the map: under the pointer where it meets
// the terrain, or a few units ahead of the camera on the ground.
import { Vector2, Vector3, type Camera, type Mesh, type Raycaster } from "three";
import type { TileMap } from "../../world/terrain/tileGrid";

/** How far ahead of the camera a token is put when no terrain is under the pointer. */
export const PLACE_AHEAD_DISTANCE = 5;

export interface PlacePoint {
  x: number;
  y: number;
  z: number;
}

/**
 * A point on the ground (height 0) `PLACE_AHEAD_DISTANCE` units in front of
 * the camera, along its viewing direction with the vertical part removed;
 * the origin without a camera.
 */
export function aheadOfCamera(camera: Camera | null): PlacePoint {
  if (!camera) return { x: 0, y: 0, z: 0 };
  const direction = camera.getWorldDirection(new Vector3());
  direction.y = 0;
  direction.normalize();
  const position = camera.getWorldPosition(new Vector3());
  return {
    x: position.x + direction.x * PLACE_AHEAD_DISTANCE,
    y: 0,
    z: position.z + direction.z * PLACE_AHEAD_DISTANCE,
  };
}

export interface WorldView {
  camera: Camera | null;
  container: HTMLElement | null;
  tiles: TileMap;
  raycaster: Raycaster;
}

/** Where a token dropped at this pointer position lands on the map. */
export function dropPoint(pointer: { clientX: number; clientY: number }, view: WorldView): PlacePoint {
  const { camera, container, tiles, raycaster } = view;
  if (!camera || !container) return { x: 0, y: 0, z: 0 };
  const rect = container.getBoundingClientRect();
  if (rect.width > 0 && rect.height > 0) {
    const ndc = new Vector2(
      ((pointer.clientX - rect.left) / rect.width) * 2 - 1,
      -((pointer.clientY - rect.top) / rect.height) * 2 + 1,
    );
    raycaster.setFromCamera(ndc, camera);
    const meshes: Mesh[] = [];
    for (const tile of tiles.values()) if (tile.mesh) meshes.push(tile.mesh);
    const [hit] = raycaster.intersectObjects(meshes, false);
    if (hit) return { x: hit.point.x, y: hit.point.y, z: hit.point.z };
  }
  return aheadOfCamera(camera);
}
