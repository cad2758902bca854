import { describe, expect, it } from "vitest";
import { filterFabricae, typeLabel } from "./fabricaTypes";

const props = [
  { name: "Old tree", type: "sculpted-object" },
  { name: "Bush", type: "paper-object", tags: ["trees", "green"] },
  { name: "Guard", type: "sculpted-meeple", tags: ["npc"] },
  { name: "Hero", type: "paper-meeple" },
];

describe("filterFabricae", () => {
  it.each([
    ["", "all", ["Old tree", "Bush", "Guard", "Hero"]],
    ["TREE", "all", ["Old tree", "Bush"]],
    ["  tree  ", "object", ["Old tree", "Bush"]],
    ["", "meeple", ["Guard", "Hero"]],
    ["NPC", "meeple", ["Guard"]],
    ["tree", "meeple", []],
    ["dragon", "all", []],
  ] as const)("search %j with filter %s shows %j", (search, filter, names) => {
    expect(filterFabricae(props, search, filter).map((p) => p.name)).toEqual(names);
  });
});

describe("typeLabel", () => {
  it.each([
    ["sculpted-object", "Sculpted Object"],
    ["paper-meeple", "Paper Meeple"],
    ["odd-type-name", "Odd Type-name"],
  ])("%s reads %s", (type, label) => expect(typeLabel(type)).toBe(label));
});
