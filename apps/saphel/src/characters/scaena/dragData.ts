// The drag data of the party tracker: a persona's full id between parties,
// and a persona's token from its row to the map. A drop is taken only when
// this page started the drag, and only after its data has been checked.
import type { FabricaRecord } from "../../props";
import { personaDisplayName, personaUuidOf, type PersonaRecord } from "../persona/personaRecord";
import { tokenRecord } from "../persona/tokenData";

export const PERSONA_ID_TYPE = "application/x-persona-id";
export const PERSONA_MEEPLE_TYPE = "application/x-persona-meeple";

export interface MeepleDragData {
  personaId: string;
  personaName: string;
  /** The token's prop record as JSON text. */
  fabricaData: string;
}

/** A checked token drop: the persona and the record to place, named after the persona. */
export interface MeepleDrop {
  personaId: string;
  personaName: string;
  record: FabricaRecord;
}

/** The drag value of a persona's token, or null when it has no usable token. */
export function meepleDragText(persona: PersonaRecord): string | null {
  return meepleDragValue(persona.id, personaDisplayName(persona.name), persona.meeple?.fabricaData);
}

/** The drag value of a token given by its parts, or null when the token text is no usable prop record. */
export function meepleDragValue(personaId: string, personaName: string, fabricaData: unknown): string | null {
  if (tokenRecord(fabricaData) === null) return null;
  const data: MeepleDragData = { personaId, personaName, fabricaData: fabricaData as string };
  return JSON.stringify(data);
}

/** The token a drag value carries, or a reason why it carries none. */
export function readMeepleDrop(text: string): { ok: true; drop: MeepleDrop } | { ok: false; error: string } {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { ok: false, error: `not JSON (${error instanceof Error ? error.message : String(error)})` };
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return { ok: false, error: "not an object" };
  const { personaId, personaName, fabricaData } = value as Record<string, unknown>;
  if (personaUuidOf(personaId) === null) return { ok: false, error: "no persona id" };
  if (typeof personaName !== "string" || personaName.trim() === "") return { ok: false, error: "no persona name" };
  const record = tokenRecord(fabricaData);
  if (!record) return { ok: false, error: "the token is not a prop record" };
  return { ok: true, drop: { personaId: personaId as string, personaName, record: { ...record, name: personaName } } };
}

// Only drags this page started are taken (see the frame's page drag).
export { beginPageDrag, endPageDrag, isPageDrop, pageDragRuns } from "../../frame/drag/pageDrag";
