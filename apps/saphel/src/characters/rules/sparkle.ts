// The seven SPARKLE attributes, their sub-attributes (SubSPARKLES), the
// limits a check uses, and the totals and effective values.
import { clampWhole, wholeAtLeastZero, wholeNumber } from "./wholeNumber";

export const SPARKLE_ORDER = ["strength", "perception", "agility", "rizz", "knowledge", "luck", "endurance"] as const;

export type SparkleId = (typeof SPARKLE_ORDER)[number];

export interface SparkleAttribute {
  /** The attribute's own value, signed. */
  generalized: number;
  /** Sub-attribute id → a value of 0 or more; an id without an entry counts 0. */
  specialized: Record<string, number>;
}

export type PersonaSparkle = Record<SparkleId, SparkleAttribute>;

export const FREE_SPARKLE_POINTS = 2;

export const SPARKLE_LIMITS = {
  /** The lowest `generalized` value the editors allow. */
  MIN_GENERALIZED: -5,
  /** The highest effective value; the lowest is its negative. */
  EFFECTIVE_CAP: 6,
} as const;

export interface SparkleInfo {
  label: string;
  abbrev: string;
  color: string;
  description: string;
}

export const SPARKLE_INFO: Record<SparkleId, SparkleInfo> = {
  strength: { label: "Strength", abbrev: "S", color: "#ef4444", description: "Physical power, lifting, melee impact" },
  perception: {
    label: "Perception",
    abbrev: "P",
    color: "#f59e0b",
    description: "Awareness, accuracy, noticing details",
  },
  agility: { label: "Agility", abbrev: "A", color: "#22c55e", description: "Speed, reflexes, Momentum Gain" },
  rizz: { label: "Rizz", abbrev: "R", color: "#ec4899", description: "Social grace, charm, negotiation" },
  knowledge: {
    label: "Knowledge",
    abbrev: "K",
    color: "#3b82f6",
    description: "Education, memory, problem-solving",
  },
  luck: { label: "Luck", abbrev: "L", color: "#a855f7", description: "Fate's favor, critical chances" },
  endurance: { label: "Endurance", abbrev: "E", color: "#14b8a6", description: "Health, stamina, resistance" },
};

export interface SubSparkle {
  id: string;
  name: string;
  description: string;
}

export const SUB_SPARKLES: Record<SparkleId, readonly SubSparkle[]> = {
  strength: [
    { id: "brute", name: "Brute", description: "Raw lifting power, breaking things, overpowering" },
    { id: "athletic", name: "Athletic", description: "Climbing, swimming, jumping, physical feats" },
  ],
  perception: [
    { id: "visual", name: "Visual", description: "Spotting, reading, ranged accuracy" },
    { id: "auditory", name: "Auditory", description: "Listening, sound identification, echolocation" },
    { id: "intuition", name: "Intuition", description: "Gut feelings, sensing lies, danger sense" },
  ],
  agility: [
    { id: "reflexes", name: "Reflexes", description: "Reaction time, dodging, initiative" },
    { id: "stealth", name: "Stealth", description: "Moving silently, hiding, pickpocketing" },
    { id: "acrobatics", name: "Acrobatics", description: "Tumbling, balance, fancy footwork" },
  ],
  rizz: [
    { id: "persuasion", name: "Persuasion", description: "Convincing, negotiating, seducing" },
    { id: "intimidation", name: "Intimidation", description: "Threatening, interrogating, commanding fear" },
    { id: "performance", name: "Performance", description: "Acting, music, showmanship, bluffing" },
    { id: "deception", name: "Deception", description: "Lying, disguise, misdirection" },
  ],
  knowledge: [
    { id: "arcane", name: "Arcane", description: "Magic theory, Tovrin phenomena, supernatural lore" },
    { id: "systematics", name: "Systematics", description: "Technology, engineering, how machines work" },
    { id: "history", name: "History", description: "Past events, cultures, political context" },
    { id: "medicine", name: "Medicine", description: "Healing, anatomy, disease, first aid" },
    { id: "nature", name: "Nature", description: "Plants, animals, ecosystems, survival" },
  ],
  luck: [
    { id: "fortune", name: "Fortune", description: "Good things happening, finding loot, positive coincidences" },
    { id: "tempting-fate", name: "Tempting Fate", description: "Pushing your luck, high-risk high-reward" },
  ],
  endurance: [
    { id: "fortitude", name: "Fortitude", description: "Resisting poison, disease, environmental effects" },
    { id: "pain-tolerance", name: "Pain Tolerance", description: "Fighting through wounds, ignoring penalties" },
    { id: "stamina", name: "Stamina", description: "Long-term exertion, marathons, staying awake" },
  ],
};

export function isSparkleId(value: unknown): value is SparkleId {
  return typeof value === "string" && (SPARKLE_ORDER as readonly string[]).includes(value);
}

export function isSubSparkleOf(attribute: SparkleId, subId: unknown): subId is string {
  return SUB_SPARKLES[attribute].some((s) => s.id === subId);
}

/** Every attribute at 0 with no sub-attribute values; a fresh object on each call. */
export function defaultSparkle(): PersonaSparkle {
  return Object.fromEntries(SPARKLE_ORDER.map((id) => [id, { generalized: 0, specialized: {} }])) as PersonaSparkle;
}

export const DEFAULT_SPARKLE: Readonly<PersonaSparkle> = Object.freeze(defaultSparkle());

/** A deep copy, so that editing the copy never touches the original. */
export function copySparkle(sparkle: PersonaSparkle): PersonaSparkle {
  return Object.fromEntries(
    SPARKLE_ORDER.map((id) => [
      id,
      { generalized: sparkle[id].generalized, specialized: { ...sparkle[id].specialized } },
    ]),
  ) as PersonaSparkle;
}

/** The sum of the sub-attribute values. */
export function specializedSum(attribute: SparkleAttribute): number {
  return Object.values(attribute.specialized ?? {}).reduce<number>((sum, v) => sum + wholeAtLeastZero(v), 0);
}

/** `generalized` plus every sub-attribute value. */
export function sparkleTotal(attribute: SparkleAttribute): number {
  return wholeNumber(attribute.generalized) + specializedSum(attribute);
}

/** The total held between −6 and 6: the value a check uses. */
export function sparkleEffective(attribute: SparkleAttribute): number {
  return clampWhole(sparkleTotal(attribute), -SPARKLE_LIMITS.EFFECTIVE_CAP, SPARKLE_LIMITS.EFFECTIVE_CAP);
}

/** The free points minus every attribute's total: lowering one attribute frees points for another. */
export function creationPointsLeft(sparkle: PersonaSparkle): number {
  return SPARKLE_ORDER.reduce((left, id) => left - sparkleTotal(sparkle[id]), FREE_SPARKLE_POINTS);
}
