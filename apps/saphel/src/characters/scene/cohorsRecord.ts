// A party ("cohors") of a campaign, and its members.
import { newId } from "../../workspace/newId";
import { COHORS_COLORS } from "../rules/cohorsColors";

export type CohorsController =
  | { type: "player"; playerId: string }
  | { type: "dm" }
  | { type: "shared"; playerIds: string[] }
  /** A controller in the file that this version cannot read: kept as it was and written back unchanged. */
  | { type: "unread"; raw: unknown };

export interface CohorsMember {
  /** The persona's full id. */
  personaId: string;
}

export interface CohorsRecord {
  id: string;
  name: string;
  controller: CohorsController;
  members: CohorsMember[];
  color: string;
  icon: string;
  createdAt: string;
}

export function defaultCohorsIcon(controller: CohorsController): string {
  return controller.type === "dm" ? "[DM]" : "[!]";
}

type Json = Record<string, unknown>;
const isObject = (value: unknown): value is Json =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** The distinct texts of a list, in order; anything else is dropped. */
export function distinctTexts(value: unknown): string[] {
  return Array.isArray(value) ? [...new Set(value.filter((v): v is string => typeof v === "string"))] : [];
}

function controllerOf(raw: unknown): CohorsController {
  if (isObject(raw)) {
    if (raw.type === "dm") return { type: "dm" };
    if (raw.type === "player" && typeof raw.playerId === "string") return { type: "player", playerId: raw.playerId };
    if (raw.type === "shared") return { type: "shared", playerIds: distinctTexts(raw.playerIds) };
  }
  // Parties written before controllers were kept had none: the game master's.
  if (raw === undefined) return { type: "dm" };
  return { type: "unread", raw };
}

/** The controller as it goes into the file: one that could not be read goes back as it came. */
export function controllerForFile(controller: CohorsController): unknown {
  return controller.type === "unread" ? controller.raw : controller;
}

/** A party as read from a file, with every field checked and filled; null for what is no party at all. */
export function cohorsFromJson(raw: unknown): CohorsRecord | null {
  if (!isObject(raw)) return null;
  const controller = controllerOf(raw.controller);
  const members = distinctTexts(
    (Array.isArray(raw.members) ? raw.members : []).map((m: unknown) => (isObject(m) ? m.personaId : undefined)),
  ).map((personaId) => ({ personaId }));
  const record: CohorsRecord = {
    ...raw,
    id: typeof raw.id === "string" && raw.id !== "" ? raw.id : newId(),
    name: typeof raw.name === "string" && raw.name.trim() !== "" ? raw.name.trim() : "Cohors",
    controller,
    members,
    color: typeof raw.color === "string" && /^#[0-9a-fA-F]{6}$/.test(raw.color) ? raw.color : COHORS_COLORS[0],
    icon: typeof raw.icon === "string" ? raw.icon : defaultCohorsIcon(controller),
    createdAt: typeof raw.createdAt === "string" ? raw.createdAt : new Date().toISOString(),
  };
  return record;
}
