import { describe, expect, it } from "vitest";
import { skippedSummary } from "./skippedSummary";

const entries = (count: number) => Array.from({ length: count }, (_, i) => `gambits/g${i + 1}.json`);

describe("skippedSummary", () => {
  it.each([
    [1, "1 entry skipped: gambits/g1.json"],
    [3, "3 entries skipped: gambits/g1.json, gambits/g2.json, gambits/g3.json"],
    [4, "4 entries skipped: gambits/g1.json, gambits/g2.json, gambits/g3.json and 1 more"],
    [312, "312 entries skipped: gambits/g1.json, gambits/g2.json, gambits/g3.json and 309 more"],
  ])("sums up %i skipped entries", (count, text) => {
    expect(skippedSummary(entries(count))).toBe(text);
  });

  it("stays one short line for 20,000 entries", () => {
    expect(skippedSummary(entries(20_000)).length).toBeLessThan(120);
  });
});
