import { describe, expect, it } from "vitest";
import { requireSegment, segmentProblem } from "./safeNames";
import { newId, uuidFromBytes } from "./newId";
import { fabulaFileName } from "./fabulaFiles";

describe("path segments", () => {
  it.each(["", ".", "..", "../x", "/", "/etc", "a/b", "a\\b", "..\\..\\x", "nul\u0000byte"])("refuses %j", (name) => {
    expect(segmentProblem(name)).not.toBeNull();
    expect(() => requireSegment(name, "fragmentum name")).toThrow(/^Invalid fragmentum name /);
  });

  it.each(["Core Rules", "  Deep   Sea  ", "...", "a.b", "ünï ✓", "3f1e7c0a-1b2c-4d5e-8f90-123456789abc"])(
    "accepts %j",
    (name) => {
      expect(requireSegment(name, "record id")).toBe(name);
    },
  );
});

describe("campaign file names", () => {
  it.each([
    ["local:my-campaign", "my-campaign.json"],
    ["u1:a:b", "a.json"],
    ["plain", "plain.json"],
  ])("%s is kept in %s", (id, file) => {
    expect(fabulaFileName(id)).toBe(file);
  });

  it.each(["u1:..", "local:", "u1:../x", ".."])("refuses the id %j", (id) => {
    expect(() => fabulaFileName(id)).toThrow(/Invalid campaign file name/);
  });
});

describe("new ids", () => {
  const v4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
  it("are lower-case version-4 UUIDs, also when built from random bytes", () => {
    expect(newId()).toMatch(v4);
    expect(uuidFromBytes(new Uint8Array(16).fill(0xff))).toBe("ffffffff-ffff-4fff-bfff-ffffffffffff");
    expect(uuidFromBytes(new Uint8Array(16))).toBe("00000000-0000-4000-8000-000000000000");
  });
});
