import { describe, expect, it } from "vitest";
import { sampleAggregates } from "../testing/sampleTerms";
import { filterTermSuggestions } from "./termSuggestionItems";

describe("filterTermSuggestions", () => {
  it("offers kinds in order, matching name or common name in any case, gambits by name only", () => {
    const aggregates = sampleAggregates();
    // A gambit whose common name would match must not be offered through it.
    aggregates.allGambits = [
      ...aggregates.allGambits,
      { ...aggregates.allGambits[0], id: "g2", name: "Other", lowConsensus: "fire" },
    ];
    const found = filterTermSuggestions(aggregates, "FIR");
    expect(found.map((s) => [s.type, s.name, s.color])).toEqual([
      ["tag", "FIRE", "#ff0000"],
      ["dict", "Ignis", "#8b5cf6"],
      ["gambit", "Fireball", "#22c55e"],
    ]);
    expect(found[2].lowConsensus).toBeUndefined();
  });

  it("keeps the first ten, and an empty query keeps every entry", () => {
    const many = sampleAggregates();
    many.allTags = Array.from({ length: 30 }, (_, i) => ({ id: `t${i}`, name: `FIRE ${i}` }));
    expect(filterTermSuggestions(many, "fire").map((s) => s.id)).toEqual(many.allTags.slice(0, 10).map((t) => t.id));
    expect(filterTermSuggestions(sampleAggregates(), "").map((s) => s.type)).toEqual([
      "tag",
      "tag",
      "dict",
      "gambit",
      "virtus",
      "ars",
      "module",
    ]);
    expect(filterTermSuggestions(sampleAggregates(), "zzz")).toEqual([]);
  });
});
