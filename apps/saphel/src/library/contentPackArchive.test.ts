import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ARCHIVE_LIMITS } from "./archiveLimits";
import { ArchiveError, archiveKindOf, openContentPackArchive } from "./contentPackArchive";
import { rec, zipBytes } from "./testing/zipBytes";

let warnings: unknown[][];
beforeEach(() => {
  warnings = [];
  vi.spyOn(console, "warn").mockImplementation((...args: unknown[]) => void warnings.push(args));
});
afterEach(() => vi.restoreAllMocks());

const open = (entries: ReadonlyArray<readonly [string, unknown]>, limits = ARCHIVE_LIMITS) =>
  openContentPackArchive(zipBytes(entries), "com.example.pack", limits);

const ids = (records: readonly { id: string }[]) => records.map((r) => r.id);

describe("reading an archive", () => {
  it("files each record under the first matching folder, at any depth, in archive order", async () => {
    const { pack, skipped } = await open([
      ["tags/", new Uint8Array(0)],
      ["tags/core/t2.json", rec("t2")],
      ["gambits/g1.json", rec("g1")],
      ["tags/t1.json", rec("t1")],
      ["tags/x.txt", rec("t3")],
      ["notes/readme.json", rec("n1")],
      ["dictionary/d.json", rec("d1")],
      ["virtutes/v.json", rec("v1")],
      ["artes/a.json", rec("a1", "Ars", { abilities: [] })],
      ["modules/m.json", rec("m1")],
      ["characters/c.json", rec("c1")],
      ["loculi/l.json", rec("l1")],
      ["vivora/w.json", rec("w1")],
      ["tagsoup/y.json", rec("y1")],
    ]);
    expect(pack.manifest).toEqual({
      id: "com.example.pack",
      name: "com.example.pack",
      version: "1.0.0",
      tovrinVersion: "1.0.0",
    });
    expect(ids(pack.tags)).toEqual(["t2", "t1", "t3"]);
    expect(
      [
        pack.gambits,
        pack.dictionary,
        pack.virtutes,
        pack.artes,
        pack.modules,
        pack.characters,
        pack.loculi,
        pack.vivora,
      ].map(ids),
    ).toEqual([["g1"], ["d1"], ["v1"], ["a1"], ["m1"], ["c1"], ["l1"], ["w1"]]);
    expect(pack.artes[0]).toEqual({ id: "a1", name: "Ars", abilities: [] });
    expect(Object.keys(pack)).not.toContain("skills");
    expect(skipped).toEqual([]);
    expect(warnings).toEqual([]);
  });

  it("takes a top-level manifest.json as the whole manifest; one deeper down is no manifest", async () => {
    const manifest = { id: "com.example.real", name: "Real", version: "2.0.0", extra: [1] };
    const { pack } = await open([
      ["tags/manifest.json", rec("t1")],
      ["manifest.json", manifest],
    ]);
    expect(pack.manifest).toEqual(manifest);
    expect(ids(pack.tags)).toEqual(["t1"]);
  });

  it.each([
    ["not JSON", "{ id: 1", /unreadable manifest\.json/],
    ["an array", [1, 2], /manifest\.json that is not an object/],
    ["a text", '"hello"', /manifest\.json that is not an object/],
    ["not UTF-8", new Uint8Array([0x7b, 0xff, 0x7d]), /unreadable manifest\.json/],
  ])("fails as a whole when the manifest is %s", async (_label, manifest, message) => {
    await expect(
      open([
        ["manifest.json", manifest],
        ["tags/t.json", rec("t1")],
      ]),
    ).rejects.toThrow(message);
    await expect(open([["manifest.json", manifest]])).rejects.toBeInstanceOf(ArchiveError);
  });

  it("skips bad record entries with a warning naming each, and keeps the rest", async () => {
    const { pack, skipped } = await open([
      ["gambits/a.json", "{ not json"],
      ["gambits/b.json", rec("g2")],
      ["tags/no-name.json", { id: "t0" }],
      ["tags/no-id.json", { name: "NAMELESS" }],
      ["tags/number-id.json", { id: 7, name: "SEVEN" }],
      ["virtutes/list.json", [rec("v0")]],
      ["dictionary/latin1.json", new Uint8Array([0x7b, 0x22, 0x69, 0x64, 0x22, 0x3a, 0x22, 0xe9, 0x22, 0x7d])],
      ["tags/t.json", rec("t1")],
      ["tags/t.json", rec("t1-again")],
    ]);
    expect(ids(pack.gambits)).toEqual(["g2"]);
    expect(ids(pack.tags)).toEqual(["t1"]);
    expect(pack.virtutes).toEqual([]);
    expect(pack.dictionary).toEqual([]);
    const named = [
      "gambits/a.json",
      "tags/no-name.json",
      "tags/no-id.json",
      "tags/number-id.json",
      "virtutes/list.json",
      "dictionary/latin1.json",
      "tags/t.json",
    ];
    expect(skipped).toEqual(named);
    expect(warnings.map((w) => w[0])).toEqual(named.map((name) => `Failed to parse ${name}:`));
    expect(warnings.every((w) => w.length === 2)).toBe(true);
  });

  it("does not unpack entries outside the kind folders", async () => {
    // A broken entry that is not a record is neither read nor warned about.
    const { pack, skipped } = await open([
      ["README", new Uint8Array([0xff, 0xfe])],
      ["tags/t.json", rec("t1")],
    ]);
    expect(ids(pack.tags)).toEqual(["t1"]);
    expect(skipped).toEqual([]);
    expect(warnings).toEqual([]);
  });

  it("reads an empty archive as an empty pack under the default manifest", async () => {
    const { pack } = await open([]);
    expect(pack.manifest.id).toBe("com.example.pack");
    expect(pack.tags).toEqual([]);
  });
});

describe("archives that cannot be used", () => {
  const good = zipBytes([
    ["manifest.json", { id: "p", name: "P", version: "1", tovrinVersion: "1" }],
    ["tags/t.json", rec("t1", "T", { description: "x".repeat(400) })],
  ]);

  it.each([
    ["no zip at all", new TextEncoder().encode("<html>Service maintenance</html>")],
    ["an empty body", new Uint8Array(0)],
    ["a cut-off archive", good.slice(0, good.length - 30)],
    ["an archive missing its start", good.slice(40)],
    [
      "damaged compressed data",
      (() => {
        const bytes = good.slice();
        // The first entry's data begins after its local header (30 bytes and the name).
        for (let i = 30 + "manifest.json".length; i < 30 + "manifest.json".length + 12; i++) bytes[i] ^= 0x5a;
        return bytes;
      })(),
    ],
  ])("fails with ArchiveError for %s", async (_label, bytes) => {
    const failure = await openContentPackArchive(bytes, "p").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ArchiveError);
    expect((failure as Error).message).toMatch(/^The archive of fragmentum p /);
  });

  it.each([
    ["its size", { maxArchiveBytes: good.length - 1 }, `is larger than ${good.length - 1} bytes`],
    ["its entry count", { maxEntries: 1 }, "holds more than 1 entries"],
    ["its declared uncompressed size", { maxUncompressedBytes: 300 }, "unpacks to more than 300 bytes"],
  ])("fails when the archive passes the limit of %s", async (_label, limit, message) => {
    await expect(openContentPackArchive(good, "p", { ...ARCHIVE_LIMITS, ...limit })).rejects.toThrow(
      `The archive of fragmentum p ${message}`,
    );
    // Within the limits the same archive reads.
    expect((await openContentPackArchive(good, "p")).pack.tags).toHaveLength(1);
  });

  it("counts directory entries and entries outside the kind folders against the limits", async () => {
    const bytes = zipBytes([
      ["a/", new Uint8Array(0)],
      ["b/", new Uint8Array(0)],
      ["notes.txt", "x".repeat(500)],
    ]);
    await expect(openContentPackArchive(bytes, "p", { ...ARCHIVE_LIMITS, maxEntries: 2 })).rejects.toThrow(
      "more than 2 entries",
    );
    await expect(openContentPackArchive(bytes, "p", { ...ARCHIVE_LIMITS, maxUncompressedBytes: 499 })).rejects.toThrow(
      "unpacks to more than",
    );
  });
});

describe("archiveKindOf", () => {
  it.each([
    ["tags/a.json", "tags"],
    ["tags/deep/er/a.json", "tags"],
    ["vivora/x", "vivora"],
    ["tags", null],
    ["Tags/a.json", null],
    ["skills/a.json", null],
    ["manifest.json", null],
    ["/tags/a.json", null],
  ])("%s → %s", (name, kind) => expect(archiveKindOf(name)).toBe(kind));
});
