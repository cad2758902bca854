import { describe, expect, it } from "vitest";
import { decodeDirEntries, decodeStoreValue, decodeText } from "./pluginWire";

describe("plugin answers", () => {
  it.each([
    ["text as it is", "héllo", "héllo"],
    ["UTF-8 bytes", [...new TextEncoder().encode("héllo ✓")], "héllo ✓"],
  ])("decodes file content given as %s", (_label, answer, expected) => {
    expect(decodeText(answer)).toBe(expected);
  });

  it("refuses file content that is neither text nor valid UTF-8 bytes", () => {
    expect(() => decodeText({})).toThrow();
    expect(() => decodeText([0xff, 0xfe])).toThrow();
  });

  it("keeps named directory entries and their kinds", () => {
    expect(
      decodeDirEntries([
        { name: "a.json", isFile: true, isDirectory: false, isSymlink: false, size: 12, mtime: 1700000000000 },
        { isFile: true },
        null,
        { name: "sub", isDirectory: true, size: -4 },
      ]),
    ).toEqual([
      { name: "a.json", isFile: true, isDirectory: false, isSymlink: false, size: 12, mtime: 1700000000000 },
      { name: "sub", isFile: false, isDirectory: true, isSymlink: false, size: 0, mtime: null },
    ]);
    expect(() => decodeDirEntries("nope")).toThrow();
  });

  it.each([
    [[{ a: 1 }, true], { a: 1 }],
    [[null, false], null],
    [null, null],
    [undefined, null],
    [{ a: 1 }, { a: 1 }],
  ])("reads the store answer %j as %j", (answer, expected) => {
    expect(decodeStoreValue(answer)).toEqual(expected);
  });
});
