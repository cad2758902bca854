import { describe, expect, it } from "vitest";
import type { CohorsRecord } from "../scene/cohorsRecord";
import { samplePersona } from "../testing/samplePersona";
import { trackerGroups, type TrackerGroup } from "./trackerGroups";

const party = (name: string): CohorsRecord => ({
  id: name,
  name,
  controller: { type: "dm" },
  members: [],
  color: "#4CAF50",
  icon: "[DM]",
  createdAt: "2026-01-01T00:00:00.000Z",
});
const at = (nomen: string, momentvm: number) => samplePersona({ name: { nomen }, momentvm });
const names = (groups: TrackerGroup[]) =>
  groups.map((g) => `${g.kind === "cohors" ? g.cohors.name : "lone"}:${g.members.map((m) => m.name.nomen).join(",")}`);

describe("the order of the tracker's groups", () => {
  it.each([
    [
      "the lone group between parties by highest momentum",
      [
        ["A", [at("a5", 5), at("a12", 12)]],
        ["B", [at("b15", 15)]],
      ],
      [at("l3", 3), at("l14", 14)],
      ["B:b15", "lone:l14,l3", "A:a12,a5"],
    ],
    [
      "equal keys keep their order, the lone group after the parties",
      [
        ["A", [at("a5", 5), at("a12", 12)]],
        ["B", [at("b15", 15)]],
      ],
      [at("l15", 15)],
      ["B:b15", "lone:l15", "A:a12,a5"],
    ],
    [
      "two parties tied keep the order of the list",
      [
        ["A", [at("a9", 9)]],
        ["B", [at("b9", 9)]],
      ],
      [],
      ["A:a9", "B:b9", "lone:"],
    ],
    [
      "an empty party sorts last (key −1), beside an empty lone group",
      [
        ["Empty", []],
        ["A", [at("a0", 0)]],
      ],
      [],
      ["A:a0", "Empty:", "lone:"],
    ],
    ["no parties and no lone operatives: no groups", [], [], []],
    ["only lone operatives", [], [at("x", 1), at("y", 1), at("z", 2)], ["lone:z,x,y"]],
  ] as const)("%s", (_, parties, lone, expected) => {
    const groups = trackerGroups(
      parties.map(([name, members]) => ({ cohors: party(name), members: [...members] })),
      [...lone],
    );
    expect(names(groups)).toEqual(expected);
  });

  it("keeps the list order of members with equal momentum", () => {
    const members = [at("first", 4), at("second", 7), at("third", 4), at("fourth", 7)];
    const [group] = trackerGroups([{ cohors: party("P"), members }], []);
    expect(group.members.map((m) => m.name.nomen)).toEqual(["second", "fourth", "first", "third"]);
  });
});
