// What a user may do in a campaign: the owner hosts it, members are game
// masters ("dm") or players, everybody else is a guest.
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";

export type FabulaRole = "host" | "dm" | "player" | "guest";

type Campaign = Pick<FabulaRecord, "ownerId" | "members"> | null | undefined;

export function fabulaRole(fabula: Campaign, userId: string | null | undefined): FabulaRole {
  if (!fabula || !userId) return "guest";
  if (fabula.ownerId === userId) return "host";
  const member = fabula.members.find((m) => m.userId === userId);
  if (!member) return "guest";
  return member.role === "dm" ? "dm" : "player";
}

export function hasGameMasterRights(fabula: Campaign, userId: string | null | undefined): boolean {
  const role = fabulaRole(fabula, userId);
  return role === "host" || role === "dm";
}

export function isFabulaHost(fabula: Campaign, userId: string | null | undefined): boolean {
  return fabulaRole(fabula, userId) === "host";
}

/** Without a campaign anyone may arrange parties; inside one only its game masters. */
export function canManageCohortes(fabula: Campaign, userId: string | null | undefined): boolean {
  return !fabula || hasGameMasterRights(fabula, userId);
}
