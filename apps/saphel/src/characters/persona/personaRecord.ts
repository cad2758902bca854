// A character ("persona"): its record, its identity and its name.
import type { CreationSystem } from "../rules/creationSystem";
import type { PersonaPoints } from "../rules/points";
import type { PersonaSparkle } from "../rules/sparkle";

export interface PersonaName {
  /** The personal name. */
  nomen: string;
  /** An optional title or epithet. */
  cognomen?: string;
}

export interface PersonaSkill {
  level: number;
}

export interface EquippedItem {
  loculusId: string;
  installedModules?: { moduleId: string }[];
}

export interface PersonaEquipment {
  equipped: EquippedItem[];
  inventory: string[];
}

/** The persona's token: a prop record and its compact JSON text. */
export interface PersonaMeeple {
  fabricaId: string;
  fabricaData: string;
}

export interface PersonaRecord {
  /** `playerId`, ":" and `personaId`: the persona's key everywhere but its file name. */
  id: string;
  playerId: string;
  /** A lower-case UUID; names the persona's file. */
  personaId: string;
  name: PersonaName;
  race: string;
  sparkle: PersonaSparkle;
  skills: Record<string, PersonaSkill>;
  points: PersonaPoints;
  equipment: PersonaEquipment;
  creation: CreationSystem;
  createdAt: string;
  updatedAt: string;
  mtm: number;
  momentvm: number;
  backstory?: string;
  notes?: string;
  meeple?: PersonaMeeple;
  /** An image address; only `data:` images are kept. */
  portrait?: string;
}

/** Every persona created or imported on this page belongs to this player. */
export const LOCAL_PLAYER_ID = "local-player";

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

export function isPersonaUuid(value: unknown): value is string {
  return typeof value === "string" && UUID.test(value);
}

export function personaKey(playerId: string, personaId: string): string {
  return `${playerId}:${personaId}`;
}

/**
 * The file-naming part of a full persona id: the text after its first ":",
 * when that is a lower-case UUID. Anything else (no prefix, a path, "..")
 * names no persona file, and null is the answer.
 */
export function personaUuidOf(fullId: unknown): string | null {
  if (typeof fullId !== "string") return null;
  const colon = fullId.indexOf(":");
  if (colon < 0) return null;
  const uuid = fullId.slice(colon + 1);
  return isPersonaUuid(uuid) ? uuid : null;
}

export class InvalidPersonaIdError extends Error {
  constructor(id: unknown) {
    super(
      `Invalid persona id ${JSON.stringify(id) ?? String(id)}: a player id, ":" and a lower-case UUID are required`,
    );
    this.name = "InvalidPersonaIdError";
  }
}

/** The UUID of a full persona id, or a clear error. */
export function requirePersonaUuid(fullId: unknown): string {
  const uuid = personaUuidOf(fullId);
  if (uuid === null) throw new InvalidPersonaIdError(fullId);
  return uuid;
}

/** The nomen, or the nomen, ", " and the cognomen. */
/** Characters of a name that are shown; a longer one (only a damaged or hostile file has one) is cut with "…". */
export const SHOWN_NAME_LENGTH = 500;

export function personaDisplayName(name: PersonaName): string {
  const full = name.cognomen ? `${name.nomen}, ${name.cognomen}` : name.nomen;
  return full.length > SHOWN_NAME_LENGTH ? `${full.slice(0, SHOWN_NAME_LENGTH)}…` : full;
}
