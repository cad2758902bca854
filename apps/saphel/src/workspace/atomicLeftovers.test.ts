import { describe, expect, it } from "vitest";
import { isStale, LEFTOVER_STALE_MS, leftoverTarget } from "./atomicLeftovers";

describe("the leftovers of interrupted writes", () => {
  it.each([
    [".0f8fad5b-d9cb-469f-a165-70867728950e.mundus.tmp-a1B2c3", "0f8fad5b-d9cb-469f-a165-70867728950e.mundus"],
    [".tale.json.tmp-ZZZZZZ", "tale.json"],
    [".manifest.json.tmp-000000", "manifest.json"],
    [".3f2a.per.tmp-Qw3rTy", "3f2a.per"],
    [".tower-3j9x0q2m.fabrica.tmp-abcdef", "tower-3j9x0q2m.fabrica"],
    // Not ours: another program's temporary file, or not the host's pattern.
    [".notes.txt.tmp-a1B2c3", null],
    [".json.tmp-a1B2c3", null],
    ["tale.json.tmp-a1B2c3", null],
    [".tale.json.tmp-a1B2c", null],
    [".tale.json.tmp-a1B2c34", null],
    [".tale.json.tmp-a1B2c_", null],
    [".tale.json.tmp-", null],
    ["tale.json", null],
    [".tale.json", null],
  ])("%j is left by a write of %j", (name, target) => {
    expect(leftoverTarget(name)).toBe(target);
  });

  it("counts a leftover as stale only once it has lain still long enough, and never with no known time", () => {
    const now = 1_800_000_000_000;
    expect(isStale(now - LEFTOVER_STALE_MS, now)).toBe(true);
    expect(isStale(now - LEFTOVER_STALE_MS + 1, now)).toBe(false);
    expect(isStale(now, now)).toBe(false);
    expect(isStale(null, now)).toBe(false);
  });
});
