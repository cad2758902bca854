import { describe, expect, it } from "vitest";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import { canManageCohortes, fabulaRole, hasGameMasterRights, isFabulaHost, type FabulaRole } from "./roles";

const tale: Pick<FabulaRecord, "ownerId" | "members"> = {
  ownerId: "owner",
  members: [
    { userId: "owner", name: "Owner", role: "player" },
    { userId: "gm2", name: "Second GM", role: "dm" },
    { userId: "p1", name: "Player One", role: "player" },
  ],
};

describe("campaign roles", () => {
  // campaign, user, role, GM rights, host, may manage parties
  const cases: [string, typeof tale | null, string | null, FabulaRole, boolean, boolean, boolean][] = [
    ["the owner is host even when listed as a player", tale, "owner", "host", true, true, true],
    ["a member with role dm", tale, "gm2", "dm", true, false, true],
    ["a member with role player", tale, "p1", "player", false, false, false],
    ["a stranger", tale, "nobody", "guest", false, false, false],
    ["no user id", tale, null, "guest", false, false, false],
    ["an empty user id", tale, "", "guest", false, false, false],
    ["no campaign: guest, but parties are free to arrange", null, "owner", "guest", false, false, true],
    ["nobody signed in on a local campaign", { ownerId: "local", members: [] }, "local", "host", true, true, true],
    [
      "a joined player of a campaign that lists no members",
      { ownerId: "host-peer", members: [] },
      "me",
      "guest",
      false,
      false,
      false,
    ],
  ];
  it.each(cases)("%s", (_name, fabula, user, role, rights, host, cohortes) => {
    expect(fabulaRole(fabula, user)).toBe(role);
    expect(hasGameMasterRights(fabula, user)).toBe(rights);
    expect(isFabulaHost(fabula, user)).toBe(host);
    expect(canManageCohortes(fabula, user)).toBe(cohortes);
  });
});
