// A persona record as read from a file or an import: every known field is
// checked and filled with its default, numbers become whole numbers, and
// what cannot be used safely (a portrait that is not a data: image, a token
// whose data is not a prop record) is dropped. Fields this version does not
// know are kept as they are.
import { DEFAULT_COMPLEXITY_BUDGET, type CreationSystem } from "../rules/creationSystem";
import { DEFAULT_RACE } from "../rules/heritages";
import { momentumOf } from "../rules/momentum";
import type { PersonaPoints } from "../rules/points";
import { isSubSparkleOf, SPARKLE_ORDER, type PersonaSparkle } from "../rules/sparkle";
import { wholeAtLeastZero, wholeNumber } from "../rules/wholeNumber";
import type {
  EquippedItem,
  PersonaEquipment,
  PersonaMeeple,
  PersonaName,
  PersonaRecord,
  PersonaSkill,
} from "./personaRecord";
import { isTokenData } from "./tokenData";

type Json = Record<string, unknown>;

const KNOWN_FIELDS = new Set([
  "id",
  "playerId",
  "personaId",
  "name",
  "race",
  "sparkle",
  "skills",
  "points",
  "equipment",
  "creation",
  "createdAt",
  "updatedAt",
  "mtm",
  "momentvm",
  "backstory",
  "notes",
  "meeple",
  "portrait",
]);

export class PersonaShapeError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "PersonaShapeError";
  }
}

function isObject(value: unknown): value is Json {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const text = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

function nameOf(raw: unknown): PersonaName {
  if (!isObject(raw) || typeof raw.nomen !== "string") throw new PersonaShapeError("The persona has no name");
  const name: PersonaName = { nomen: raw.nomen };
  if (typeof raw.cognomen === "string" && raw.cognomen !== "") name.cognomen = raw.cognomen;
  return name;
}

function sparkleOf(raw: unknown): PersonaSparkle {
  const source = isObject(raw) ? raw : {};
  const sparkle = {} as PersonaSparkle;
  for (const id of SPARKLE_ORDER) {
    const attribute = isObject(source[id]) ? source[id] : {};
    const specialized: Record<string, number> = {};
    if (isObject(attribute.specialized)) {
      for (const [sub, value] of Object.entries(attribute.specialized)) {
        if (isSubSparkleOf(id, sub)) specialized[sub] = wholeAtLeastZero(value);
      }
    }
    sparkle[id] = { generalized: wholeNumber(attribute.generalized), specialized };
  }
  return sparkle;
}

function skillsOf(raw: unknown): Record<string, PersonaSkill> {
  const skills: Record<string, PersonaSkill> = {};
  if (!isObject(raw)) return skills;
  for (const [name, skill] of Object.entries(raw)) {
    if (name !== "__proto__" && isObject(skill)) skills[name] = { level: wholeNumber(skill.level) };
  }
  return skills;
}

function pointsOf(raw: unknown): PersonaPoints {
  const p = isObject(raw) ? raw : {};
  return {
    abilityPoints: wholeAtLeastZero(p.abilityPoints),
    skillPoints: wholeAtLeastZero(p.skillPoints),
    sparklePoints: wholeAtLeastZero(p.sparklePoints),
  };
}

function equipmentOf(raw: unknown): PersonaEquipment {
  const e = isObject(raw) ? raw : {};
  const equipped: EquippedItem[] = [];
  for (const item of Array.isArray(e.equipped) ? e.equipped : []) {
    if (!isObject(item) || typeof item.loculusId !== "string") continue;
    const kept: EquippedItem = { loculusId: item.loculusId };
    if (Array.isArray(item.installedModules)) {
      kept.installedModules = item.installedModules
        .filter((m): m is Json => isObject(m) && typeof m.moduleId === "string")
        .map((m) => ({ moduleId: m.moduleId as string }));
    }
    equipped.push(kept);
  }
  const inventory = (Array.isArray(e.inventory) ? e.inventory : []).filter((i): i is string => typeof i === "string");
  return { equipped, inventory };
}

function creationOf(raw: unknown): CreationSystem {
  const c = isObject(raw) ? raw : {};
  return {
    type: "complexity-buy",
    budget: c.budget === undefined ? DEFAULT_COMPLEXITY_BUDGET : wholeAtLeastZero(c.budget),
    spent: wholeNumber(c.spent),
  };
}

function meepleOf(raw: unknown): PersonaMeeple | undefined {
  if (!isObject(raw) || typeof raw.fabricaId !== "string" || !isTokenData(raw.fabricaData)) return undefined;
  return { fabricaId: raw.fabricaId, fabricaData: raw.fabricaData };
}

/** Only images carried in the address itself: a portrait never makes the page fetch anything. */
export function isSafePortrait(value: unknown): value is string {
  return typeof value === "string" && /^data:image\/[a-z0-9.+-]+[;,]/i.test(value);
}

/**
 * The persona of a file or an import, checked and filled with defaults.
 * Refused: anything that is not an object, and a persona without a name.
 * Identity fields are taken as they are; callers check or replace them.
 */
export function personaFromJson(raw: unknown, now: () => string = () => new Date().toISOString()): PersonaRecord {
  if (!isObject(raw)) throw new PersonaShapeError("The file holds no persona");
  const name = nameOf(raw.name);
  const record: PersonaRecord = {
    id: text(raw.id) ?? "",
    playerId: text(raw.playerId) ?? "",
    personaId: text(raw.personaId) ?? "",
    name,
    race: text(raw.race) || DEFAULT_RACE,
    sparkle: sparkleOf(raw.sparkle),
    skills: skillsOf(raw.skills),
    points: pointsOf(raw.points),
    equipment: equipmentOf(raw.equipment),
    creation: creationOf(raw.creation),
    createdAt: text(raw.createdAt) ?? now(),
    updatedAt: text(raw.updatedAt) ?? now(),
    ...momentumOf(raw),
  };
  if (typeof raw.backstory === "string") record.backstory = raw.backstory;
  if (typeof raw.notes === "string") record.notes = raw.notes;
  const meeple = meepleOf(raw.meeple);
  if (meeple) record.meeple = meeple;
  if (isSafePortrait(raw.portrait)) record.portrait = raw.portrait;
  for (const [key, value] of Object.entries(raw)) {
    if (!KNOWN_FIELDS.has(key) && key !== "__proto__") (record as unknown as Json)[key] = value;
  }
  return record;
}
