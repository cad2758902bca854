// A character's token dropped on the world: the drag carries the persona's
// name and its token record; the token is placed under the character's name
// where the pointer meets the terrain, or 5 units in front of the camera on
// the ground when it misses, or at the origin when the view is not ready.
import { Vector3, type Camera } from "three";
import { parseFabricaData } from "../../props/fabricaShape";
import type { FabricaRecord } from "../../props/fabricaRecord";
import type { MundusState, Vec3Record } from "../store/mundusState";

export const PERSONA_MEEPLE_TYPE = "application/x-persona-meeple";
const MAX_NAME = 200;

/** The dropped token with the character's name, or null for anything else (with a warning). */
export function readMeepleDrop(text: string): FabricaRecord | null {
  try {
    const data = JSON.parse(text) as { personaName?: unknown; fabricaData?: unknown };
    if (typeof data.fabricaData !== "string") throw new Error("the drop carries no token");
    const record = parseFabricaData(data.fabricaData);
    if (typeof data.personaName === "string" && data.personaName.trim() !== "")
      record.name = data.personaName.slice(0, MAX_NAME);
    return record;
  } catch (error) {
    console.warn("[DUDEZI] Ignored a dropped token:", error instanceof Error ? error.message : error);
    return null;
  }
}

/** Where a drop at this pointer position lands on the world. */
export function dropPoint(state: MundusState, clientX: number, clientY: number): Vec3Record {
  const { container, camera, raycaster, mouse, tiles } = state;
  if (!container || !camera) return { x: 0, y: 0, z: 0 };
  const rect = container.getBoundingClientRect();
  mouse.set(((clientX - rect.left) / rect.width) * 2 - 1, -((clientY - rect.top) / rect.height) * 2 + 1);
  raycaster.setFromCamera(mouse, camera);
  const meshes = [...tiles.values()].flatMap((tile) => (tile.mesh ? [tile.mesh] : []));
  const [hit] = raycaster.intersectObjects(meshes, false);
  if (hit) return { x: hit.point.x, y: hit.point.y, z: hit.point.z };
  return aheadOfCamera(camera);
}

/**
 * 5 units in front of the camera along its viewing direction flattened to
 * the ground, at height 0; the origin without a camera.
 */
export function aheadOfCamera(camera: Camera | null): Vec3Record {
  if (!camera) return { x: 0, y: 0, z: 0 };
  const ahead = camera.getWorldDirection(new Vector3()).setY(0);
  if (ahead.lengthSq() > 0) ahead.normalize();
  return { x: camera.position.x + ahead.x * 5, y: 0, z: camera.position.z + ahead.z * 5 };
}

/** Places a dropped token embedded; a player in a session places nothing on the host's map. */
export function placeDroppedMeeple(state: MundusState, text: string, clientX: number, clientY: number): string | null {
  if (state._session.status() === "joined") return null;
  const record = readMeepleDrop(text);
  if (!record) return null;
  return state.placeFabrica(record, dropPoint(state, clientX, clientY), true) || null;
}
