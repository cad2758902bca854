// A character's token dropped on the world: the drag carries the persona's
// name and its token record; the token is placed under the character's name
// where the pointer meets the terrain, or 5 units in front of the camera on
// the ground when it misses, or at the origin when the view is not ready.
import { parseFabricaData, type FabricaRecord } from "../../props";
import type { MundusState } from "../store/mundusState";
import { worldDropPoint } from "./dropPoint";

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

/** Places a dropped token embedded; the world refuses it, saying why, on a map this user only views or without a map. */
export function placeDroppedMeeple(state: MundusState, text: string, clientX: number, clientY: number): string | null {
  const record = readMeepleDrop(text);
  if (!record) return null;
  return state.placeFabrica(record, worldDropPoint(state, clientX, clientY), true) || null;
}
