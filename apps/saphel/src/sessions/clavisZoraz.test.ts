import { describe, expect, it } from "vitest";
import { CLAVIS_ALPHABET, generateClavisZoraz, normalizeClavisZoraz } from "./clavisZoraz";

describe("session codes", () => {
  it("makes four letters from the alphabet without J, U and W, at both ends of the random range", () => {
    expect(CLAVIS_ALPHABET).toHaveLength(23);
    expect(generateClavisZoraz(() => 0)).toBe("AAAA");
    expect(generateClavisZoraz(() => 0.999999)).toBe("ZZZZ");
    for (let i = 0; i < 500; i++) expect(generateClavisZoraz()).toMatch(/^[A-IK-TVX-Z]{4}$/);
  });

  it.each([
    ["  abcd ", "ABCD"],
    ["x z9 ", "X Z9"],
    ["\tqrst\n", "QRST"],
    ["abc", null],
    ["abcde", null],
    ["    ", null],
  ])("reads the typed code %j as %j", (typed, expected) => {
    expect(normalizeClavisZoraz(typed)).toBe(expected);
  });
});
