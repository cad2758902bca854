// The rows and counts of the participants list, and the host's role toggle.
import type { FabulaMember, FabulaRecord } from "../../frame/campaigns/fabulaRecord";

export interface MemberRowData {
  userId: string;
  name: string;
  role: FabulaMember["role"];
  isHost: boolean;
  isYou: boolean;
}

type Campaign = Pick<FabulaRecord, "ownerId" | "members">;

/**
 * The owner first (always a game master), then every other member in list
 * order. `ownerName` names an owner who is not the user (in a joined session,
 * the host's name as the relay announced it); without it the owner id stands.
 */
export function memberRows(fabula: Campaign, userId: string, ownerName?: string): MemberRowData[] {
  const ownerIsYou = fabula.ownerId === userId;
  const owner: MemberRowData = {
    userId: fabula.ownerId,
    name: ownerIsYou ? "You" : (ownerName ?? fabula.ownerId),
    role: "dm",
    isHost: true,
    isYou: ownerIsYou,
  };
  const others = fabula.members
    .filter((m) => m.userId !== fabula.ownerId)
    .map((m) => ({ userId: m.userId, name: m.name, role: m.role, isHost: false, isYou: m.userId === userId }));
  return [owner, ...others];
}

export interface MemberCounts {
  dms: number;
  players: number;
}

export function memberCounts(fabula: Campaign): MemberCounts {
  const others = fabula.members.filter((m) => m.userId !== fabula.ownerId);
  return {
    dms: 1 + others.filter((m) => m.role === "dm").length,
    players: others.filter((m) => m.role === "player").length,
  };
}

const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? "" : "s"}`;

/** "2 DMs • 1 player" in the floating panel. */
export function countsText({ dms, players }: MemberCounts): string {
  return `${plural(dms, "DM")} • ${plural(players, "player")}`;
}

/** "2 DM • 1 player" in the docked panel, where "DM" takes no plural. */
export function compactCountsText({ dms, players }: MemberCounts): string {
  return `${dms} DM • ${plural(players, "player")}`;
}

/** The members with one member's role flipped between "dm" and "player". */
export function toggledMembers(members: readonly FabulaMember[], userId: string): FabulaMember[] {
  return members.map((m) => (m.userId === userId ? { ...m, role: m.role === "dm" ? "player" : "dm" } : m));
}
