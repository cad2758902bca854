import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { hexToHsv, hexToRgb, hsvToHex, rgbToHex, safeColor } from "./colorCode";
import { toRoman } from "./roman";

const FALLBACK = { r: 99, g: 102, b: 241 };

describe("colour codes", () => {
  it.each([
    ["ABCDEF", { r: 171, g: 205, b: 239 }],
    ["#abcdef", { r: 171, g: 205, b: 239 }],
    ["#abc", FALLBACK],
    ["#abcdeg", FALLBACK],
    ["#abcdef0", FALLBACK],
    ["", FALLBACK],
  ])("hexToRgb(%j)", (text, rgb) => {
    expect(hexToRgb(text, FALLBACK)).toEqual(rgb);
  });

  it.each([
    [[300, -5, 16], "#ff0010"],
    [[0, 0, 0], "#000000"],
    [[255, 255, 255], "#ffffff"],
    [[15.6, 127.4, Number.NaN], "#107f00"],
  ])("rgbToHex(%j) is %s", ([r, g, b], hex) => {
    expect(rgbToHex(r, g, b)).toBe(hex);
  });

  it.each([
    [[0, 1, 1], "#ff0000"],
    [[1 / 3, 1, 1], "#00ff00"],
    [[2 / 3, 1, 0.5], "#000080"],
    [[1, 1, 1], "#ff0000"],
    [[0, 0, 0.5], "#808080"],
  ])("hsvToHex(%j) is %s", ([h, s, v], hex) => {
    expect(hsvToHex(h, s, v)).toBe(hex);
  });

  it("reads hue, saturation and value, and a fixed default for anything else", () => {
    expect(hexToHsv("#ff0000")).toEqual({ h: 0, s: 1, v: 1 });
    expect(hexToHsv("#0000ff")).toEqual({ h: 2 / 3, s: 1, v: 1 });
    expect(hexToHsv("#000000")).toEqual({ h: 0, s: 0, v: 0 });
    expect(hexToHsv("not a colour")).toEqual({ h: 0, s: 0.5, v: 1 });
  });

  it("gives every colour back through hue, saturation and value", () => {
    fc.assert(
      fc.property(fc.integer({ min: 0, max: 0xffffff }), (n) => {
        const code = `#${n.toString(16).padStart(6, "0")}`;
        const { h, s, v } = hexToHsv(code);
        expect(hsvToHex(h, s, v)).toBe(code);
      }),
      { numRuns: 5000 },
    );
  });

  it("lets only colour codes through to a style", () => {
    expect(safeColor("#A0b1C2", "#000000")).toBe("#a0b1c2");
    for (const bad of ["red", "#abc", "#1234567", "#123456; background: url(x)", 42, null, undefined]) {
      expect(safeColor(bad, "#000000")).toBe("#000000");
    }
  });
});

describe("toRoman", () => {
  it.each([
    [0, "0"],
    [-3, "0"],
    [1, "I"],
    [4, "IV"],
    [14, "XIV"],
    [40, "XL"],
    [90, "XC"],
    [100, "C"],
    [1999, "MCMXCIX"],
    [3888, "MMMDCCCLXXXVIII"],
    [Number.NaN, "0"],
  ])("%d is %s", (n, roman) => {
    expect(toRoman(n)).toBe(roman);
  });

  // Writing these as thousands would take longer than the test may run.
  it("gives huge numbers in digits", () => {
    expect(toRoman(1e15)).toBe("1000000000000000");
    expect(toRoman(Number.MAX_SAFE_INTEGER)).toBe(String(Number.MAX_SAFE_INTEGER));
  });
});
