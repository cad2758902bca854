import { describe, expect, it } from "vitest";
import { IDS, samplePack } from "../testing/codexSamples";
import { codexRows, prepareItems, vivorumCategoryLabel, type CodexRow } from "./codexFilters";
import { itemKey, packItems } from "./codexItems";

const items = packItems(samplePack(), "p");
const prepared = prepareItems(items, itemKey);
const show = (rows: CodexRow[]) => rows.map((r) => (r.kind === "header" ? `# ${r.type} ${r.count}` : r.item.name));

describe("the list's rows", () => {
  it("groups every type under a header with its count, in type order, each sorted by name", () => {
    const { rows, count } = codexRows(prepared, "all", "");
    expect(show(rows)).toEqual([
      "# gambit 2",
      "Flamma",
      "Ictus",
      "# virtus 1",
      "Favilla",
      "# ars 1",
      "Ars Armorum",
      "# module 1",
      "Cor Igneum",
      "# tag 2",
      "IGNIS",
      "MELEE",
      "# dictionary 1",
      "Impetus",
      "# vivorum 1",
      "Lupus",
    ]);
    expect(count).toBe(items.length);
  });

  it.each([
    ["one type, without headers", "tag", "", ["IGNIS", "MELEE"]],
    ["a word found only in a description", "all", "QUIET", ["# virtus 1", "Favilla"]],
    ["a common name", "all", "ember", ["# virtus 1", "Favilla"]],
    ["a query of blanks", "gambit", "   ", ["Flamma", "Ictus"]],
    ["a query nothing holds", "all", "zzz", []],
    ["a type with nothing matching", "module", "ignis", []],
  ] as const)("filters by %s", (_label, filter, query, expected) => {
    const { rows, count } = codexRows(prepared, filter, query);
    expect(show(rows)).toEqual(expected);
    expect(count).toBe(rows.filter((r) => r.kind === "item").length);
  });

  it("lists a pack holding only vivora under their own header", () => {
    const vivora = prepareItems(packItems({ vivora: samplePack().vivora }, "v"), itemKey);
    expect(show(codexRows(vivora, "all", "").rows)).toEqual(["# vivorum 1", "Lupus"]);
  });

  it("keeps items of the same id from two packs as two rows with their own keys", () => {
    const two = prepareItems([...packItems(samplePack(), "a"), ...packItems(samplePack(), "b")], itemKey);
    const rows = codexRows(two, "dictionary", "").rows.filter((r) => r.kind === "item");
    expect(rows.map((r) => r.kind === "item" && r.item.id)).toEqual([IDS.momentum, IDS.momentum]);
    expect(new Set(rows.map((r) => r.kind === "item" && r.key)).size).toBe(2);
  });
});

describe("vivorumCategoryLabel", () => {
  it.each([
    ["tovrinborn", "Tovrinborn"],
    ["construct", "Construct"],
    ["beast", "Beast"],
    ["eldritch", "Eldritch"],
    ["undead", "Undead"],
    ["celestial", "Celestial"],
    ["other", "Other"],
    ["dragonkin", "dragonkin"],
    ["toString", "toString"],
    [undefined, ""],
  ])("%s → %s", (category, label) => expect(vivorumCategoryLabel(category)).toBe(label));
});
