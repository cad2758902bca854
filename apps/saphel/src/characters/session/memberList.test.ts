import { describe, expect, it } from "vitest";
import type { FabulaMember } from "../../frame/campaigns/fabulaRecord";
import { compactCountsText, countsText, memberCounts, memberRows, toggledMembers } from "./memberList";

const members: FabulaMember[] = [
  { userId: "u7", name: "Ada", role: "dm" },
  { userId: "u8", name: "Bea", role: "dm" },
  { userId: "u9", name: "Cid", role: "player" },
];

describe("member rows", () => {
  it("puts the owner first as host and leaves the owner's own member entry out", () => {
    const rows = memberRows({ ownerId: "u7", members }, "u9");
    expect(rows.map((r) => [r.userId, r.name, r.role, r.isHost, r.isYou])).toEqual([
      ["u7", "u7", "dm", true, false],
      ["u8", "Bea", "dm", false, false],
      ["u9", "Cid", "player", false, true],
    ]);
  });

  it("names an owner who is not the user by the given name (the host's, in a joined session)", () => {
    const [owner] = memberRows({ ownerId: "u7", members }, "u9", "Ada the GERENS");
    expect(owner).toMatchObject({ userId: "u7", name: "Ada the GERENS", isHost: true, isYou: false });
    expect(memberRows({ ownerId: "u9", members }, "u9", "Ada")[0].name).toBe("You");
  });

  it("names the owner You when the owner is the user", () => {
    const [owner] = memberRows({ ownerId: "local", members: [] }, "local");
    expect(owner).toMatchObject({ name: "You", isHost: true, isYou: true });
  });
});

describe("member counts", () => {
  const cases: [string, FabulaMember[], string, string][] = [
    ["owner alone, listed as a DM", [members[0]], "1 DM • 0 players", "1 DM • 0 players"],
    ["owner, one more DM and a player", members, "2 DMs • 1 player", "2 DM • 1 player"],
    ["nobody listed", [], "1 DM • 0 players", "1 DM • 0 players"],
    ["two players", [members[2], { userId: "x", name: "X", role: "player" }], "1 DM • 2 players", "1 DM • 2 players"],
  ];
  it.each(cases)("%s", (_name, list, floating, docked) => {
    const counts = memberCounts({ ownerId: "u7", members: list });
    expect(countsText(counts)).toBe(floating);
    expect(compactCountsText(counts)).toBe(docked);
  });
});

describe("role toggle", () => {
  it("flips only the chosen member, and back again", () => {
    const once = toggledMembers(members, "u9");
    expect(once.map((m) => m.role)).toEqual(["dm", "dm", "dm"]);
    expect(toggledMembers(once, "u9")).toEqual(members);
    expect(members[2].role).toBe("player");
  });
});
