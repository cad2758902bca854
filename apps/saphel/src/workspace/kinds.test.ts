import { describe, expect, it } from "vitest";
import { formatDocument } from "./documentFormat";
import { KINDS, mergeRecord, newRecord, recordDefaults, type KindKey } from "./kinds";
import { newManifest, packIdFor } from "./manifest";
import type { TagRecord } from "./records";

describe("manifest", () => {
  it.each([
    ["Core Rules", "com.tovrin.core-rules"],
    ["My  Pack", "com.tovrin.my-pack"],
    ["  Deep   Sea  ", "com.tovrin.-deep-sea-"],
    ["Tab\tand\nnewline", "com.tovrin.tab-and-newline"],
  ])("names the pack %j %s", (name, id) => {
    expect(packIdFor(name)).toBe(id);
  });

  it("puts its four fields first and the caller's fields over them", () => {
    const manifest = newManifest("Core", { name: "Shown", author: "me" });
    expect(Object.keys(manifest)).toEqual(["id", "name", "version", "tovrinVersion", "author"]);
    expect(manifest).toMatchObject({ id: "com.tovrin.core", name: "Shown", version: "0.1.0", tovrinVersion: "1.0.0" });
  });
});

describe("record defaults", () => {
  const outcomes = {
    triumphus: { text: "Critical success!" },
    successus: { text: "You succeed." },
    clades: { text: "You fail." },
    calamitas: { text: "Critical failure!" },
  };
  it.each<[KindKey, string, Record<string, unknown>]>([
    ["character", "characters", { name: "New Character" }],
    ["gambit", "gambits", { name: "New Gambit", addOnCost: "5", outcomes }],
    ["module", "modules", { name: "New Module", complexitas: "1", tags: [] }],
    ["loculus", "loculi", { name: "New Loculus", type: "weapon", mass: 3 }],
    ["tag", "tags", { name: "NEW TAG" }],
    ["dictionary", "dictionary", { name: "New Term" }],
    ["virtus", "virtutes", { name: "New Virtus" }],
    ["ars", "artes", { name: "New Ars", abilities: [] }],
    ["vivorum", "vivora", { name: "New Vivorum", category: "beast" }],
  ])("a new %s lives in %s and starts as %j", (kind, folder, defaults) => {
    expect(KINDS[kind].folder).toBe(folder);
    const record = newRecord(kind, "id-1");
    expect(record).toEqual({ id: "id-1", ...defaults });
    expect(Object.keys(record)).toEqual(["id", ...Object.keys(defaults)]);
  });

  it("gives a new module the first MODULUS or MODVLVS tag of the workspace", () => {
    const tags = [
      { id: "t1", name: "FIRE" },
      { id: "t2", name: "modvlvs" },
      { id: "t3", name: "MODULUS" },
    ] as TagRecord[];
    expect(recordDefaults("module", tags).tags).toEqual([{ tagId: "t2" }]);
    expect(recordDefaults("module", tags.slice(0, 1)).tags).toEqual([]);
  });

  it("applies the caller's fields after the defaults but never their id", () => {
    const record = newRecord("tag", "real", { id: "other", color: "#ff0000", name: "FIRE" });
    expect(Object.keys(record)).toEqual(["id", "name", "color"]);
    expect(record).toEqual({ id: "real", name: "FIRE", color: "#ff0000" });
  });
});

describe("merging an edit", () => {
  it("keeps unknown fields and key order, appends new keys, removes absent ones, keeps the id", () => {
    const stored = { id: "a", name: "Ars", insigne: "assets/x.png", custom: { deep: [1, 2] }, abilities: [] };
    const merged = mergeRecord(stored, { name: "Ars II", insigne: undefined, parent: "b", id: "hijack" });
    expect(formatDocument(merged)).toBe(
      '{\n  "id": "a",\n  "name": "Ars II",\n  "custom": {\n    "deep": [\n      1,\n      2\n    ]\n  },\n  "abilities": [],\n  "parent": "b"\n}',
    );
  });
});

describe("file format", () => {
  it("is two-space JSON without a newline at the end and without absent fields", () => {
    const text = formatDocument({ id: "x", name: "Ünïcode ✓", gone: undefined, list: [{ a: 1 }], empty: {} });
    expect(text).toBe(
      '{\n  "id": "x",\n  "name": "Ünïcode ✓",\n  "list": [\n    {\n      "a": 1\n    }\n  ],\n  "empty": {}\n}',
    );
    expect(text.endsWith("\n")).toBe(false);
  });
});
