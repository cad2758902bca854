import { describe, expect, it } from "vitest";
import { lineWidth, planFolds, type FoldItem } from "./foldPlan";

// A bar of a fixed title, three tools folding from the right, and a read-out that folds first.
const ITEMS: FoldItem[] = [
  { key: "title" },
  { key: "a", rank: 4 },
  { key: "b", rank: 3 },
  { key: "c", rank: 2 },
  { key: "fps", rank: 1 },
];
const widths = new Map([
  ["title", 100],
  ["a", 50],
  ["b", 50],
  ["c", 50],
  ["fps", 40],
]);
const measures = (available: number) => ({ available, widths, more: 30, gap: 10 });
const plan = (available: number, folded: string[] = []) =>
  [...planFolds(ITEMS, new Set(folded), measures(available))].sort();

describe("folding a tool bar into More", () => {
  it("counts the items shown, the More button once something folds, and the gaps between them", () => {
    expect(lineWidth(ITEMS, new Set(), measures(0))).toBe(100 + 150 + 40 + 4 * 10);
    expect(lineWidth(ITEMS, new Set(["fps", "c"]), measures(0))).toBe(100 + 100 + 30 + 3 * 10);
  });

  it.each([
    [330, []],
    [329, ["fps"]],
    [320, ["fps"]],
    [319, ["c", "fps"]],
    [260, ["c", "fps"]],
    [259, ["b", "c", "fps"]],
    [199, ["a", "b", "c", "fps"]],
    [50, ["a", "b", "c", "fps"]],
  ])("with %i pixels folds %j", (available, folded) => {
    expect(plan(available)).toEqual(folded);
  });

  it("brings items back, the last folded first, as the bar grows, and gives the same answer from any start", () => {
    expect(plan(279, ["a", "b", "c", "fps"])).toEqual(["c", "fps"]);
    expect(plan(330, ["a", "b", "c", "fps"])).toEqual([]);
    expect(plan(279, [])).toEqual(plan(279, ["a", "b", "c", "fps"]));
  });

  it("never folds an item without a rank, and forgets folds of items that went", () => {
    expect(plan(10, ["gone"])).not.toContain("title");
    expect(plan(10, ["gone"])).not.toContain("gone");
  });
});
