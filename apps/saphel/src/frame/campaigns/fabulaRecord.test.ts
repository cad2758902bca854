import { describe, expect, it } from "vitest";
import { buildFabulaRecord, fabulaFileStem, hasSafeFabulaLocation, slugifyFabulaName } from "./fabulaRecord";

describe("slugifyFabulaName", () => {
  it.each([
    ["My First Campaign!", "my-first-campaign"],
    ["Ærger & Co", "rger-co"],
    ["2024: Winter", "2024-winter"],
    ["--Twice--dashed--", "twice-dashed"],
    ["../../etc", "etc"],
    ["Über", "ber"],
    ["!!!", ""],
    ["", ""],
  ])("%s gives %s", (name, slug) => {
    expect(slugifyFabulaName(name)).toBe(slug);
  });

  it.each([
    ["one long word", "w".repeat(280), "w".repeat(64)],
    ["280 characters of words", "Tale of the long road ".repeat(13).slice(0, 280), null],
    ["a cut that ends on a separator", `${"a".repeat(63)} b`, "a".repeat(63)],
    ["long accented text", "é".repeat(300) + "x", "x"],
  ])("bounds the slug of %s so its file name fits on any disk", (_what, name, slug) => {
    const made = slugifyFabulaName(name);
    expect(made.length).toBeLessThanOrEqual(64);
    expect(made).toMatch(/^[a-z0-9]+(-[a-z0-9]+)*$/);
    if (slug !== null) expect(made).toBe(slug);
  });
});

describe("campaign records", () => {
  it("builds a signed-in user's record with the keys in file order", () => {
    const record = buildFabulaRecord(
      "My First Campaign!",
      "A tale",
      { id: "u7", name: "Ada" },
      new Date(Date.UTC(2026, 0, 2, 3, 4, 5, 6)),
    );
    expect(Object.keys(record)).toEqual([
      "id",
      "name",
      "description",
      "ownerId",
      "fragmenta",
      "members",
      "createdAt",
      "path",
    ]);
    expect(record).toEqual({
      id: "u7:my-first-campaign",
      name: "My First Campaign!",
      description: "A tale",
      ownerId: "u7",
      fragmenta: ["com.tovrin.corv1"],
      members: [{ userId: "u7", name: "Ada", role: "dm" }],
      createdAt: "2026-01-02T03:04:05.006Z",
      path: "fabulae/my-first-campaign",
    });
  });

  it("gives a signed-out creator the owner local, no members and no description key", () => {
    const record = buildFabulaRecord("Solo", undefined, null);
    expect(record.id).toBe("local:solo");
    expect(record.members).toEqual([]);
    expect("description" in record).toBe(false);
  });

  it.each([
    ["local:my-campaign", "my-campaign"],
    ["u1:a:b", "a"],
    ["plain", "plain"],
  ])("the file of %s is named %s", (id, stem) => {
    expect(fabulaFileStem(id)).toBe(stem);
  });

  it.each([
    [{ id: "u1:tale", path: "fabulae/tale" }, true],
    [{ id: "u1:..", path: "fabulae/.." }, false],
    [{ id: "u1:../../x", path: "fabulae/x" }, false],
    [{ id: "u1:tale", path: "../outside" }, false],
    [{ id: "u1:", path: "fabulae/" }, false],
    [{ id: "u1:a/b", path: "fabulae/a/b" }, false],
    [{ id: "u1:tale", path: "fabulae/Old Tale" }, true],
    [{ id: "u1:tale", path: "fabulae/a\\..\\..\\x" }, false],
  ])("location of %o is safe: %s", (record, safe) => {
    expect(hasSafeFabulaLocation(record)).toBe(safe);
  });
});
