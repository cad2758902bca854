import { describe, expect, it } from "vitest";
import { canCreateFabula, canSubmitClavis, clavisFieldText, deletionConfirmed, fabulaIdPreview } from "./dialogRules";

describe("join code field", () => {
  it.each([
    ["abcde", "ABCD"],
    ["fata", "FATA"],
    ["ab", "AB"],
    [" abc", " ABC"],
    ["", ""],
  ])("typing %j shows %j", (typed, shown) => {
    expect(clavisFieldText(typed)).toBe(shown);
  });

  it.each([
    ["ABCD", true],
    ["ABC", false],
    ["", false],
  ])("%j can be submitted: %s", (code, ok) => {
    expect(canSubmitClavis(code)).toBe(ok);
  });
});

describe("create dialog", () => {
  it.each([
    ["My First Campaign!", "u7", "u7:my-first-campaign"],
    ["Ærger & Co", null, "local:rger-co"],
    ["  2024: Winter ", "", "local:2024-winter"],
  ])("previews the id of %j for %j as %j", (name, user, id) => {
    expect(fabulaIdPreview(name, user)).toBe(id);
  });

  it.each([
    ["Tale", true],
    ["   ", false],
    ["", false],
  ])("%j can be created: %s", (name, ok) => {
    expect(canCreateFabula(name)).toBe(ok);
  });
});

describe("delete dialog", () => {
  it.each([
    ["Tale", "Tale", true],
    ["tale", "Tale", false],
    ["Tale ", "Tale", false],
    ["", "Tale", false],
  ])("typing %j for %j confirms: %s", (typed, name, ok) => {
    expect(deletionConfirmed(typed, name)).toBe(ok);
  });
});
