// The archive reader against the service stand-in: its real list and zip
// archives, packed from fixture folders, plus packs that are broken on purpose.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { forgetKeptArchives } from "./archiveCache";
import { ARCHIVE_LIMITS } from "./archiveLimits";
import { ARCHIVE_KINDS, fetchContentPackArchive, readContentPackArchive } from "./contentPackArchive";
import { pointPageAt, startLibraryStandIn, startSilentServer, type LibraryStandIn } from "./testing/serviceStandIn";

const ODD_ID = "com.tovrin/odd pack?#1";
let standIn: LibraryStandIn;
let unpoint: () => void;
let warnings: unknown[][];

beforeAll(async () => {
  standIn = await startLibraryStandIn({
    broken: {
      "listing.json": { id: "com.tovrin.broken", name: "Broken", version: "0.1.0" },
      "gambits/a.json": "{ not json",
      "gambits/b.json": { id: "g-b", name: "Beta" },
      "tags/no-name.json": { id: "t-nameless" },
      "tags/t.json": { id: "t-ok", name: "OK" },
      "notes/readme.json": { id: "n", name: "Notes" },
    },
    odd: { "listing.json": { id: ODD_ID, name: "Odd", version: "1.0.0" }, "tags/t.json": { id: "t-odd", name: "ODD" } },
  });
});
afterAll(() => standIn?.stop());

beforeEach(async () => {
  await standIn.service.reset();
  forgetKeptArchives();
  unpoint = pointPageAt(standIn.service.baseUrl);
  warnings = [];
  vi.spyOn(console, "warn").mockImplementation((...args: unknown[]) => void warnings.push(args));
});
afterEach(() => {
  unpoint();
  vi.restoreAllMocks();
});

/** The record ids of a fixture pack folder by kind, each kind in archive (path) order. */
function fixtureIds(folder: string): Record<string, string[]> {
  const root = join(standIn.fixtures, folder);
  const files = (readdirSync(root, { recursive: true, withFileTypes: true }) as import("node:fs").Dirent[])
    .filter((entry) => entry.isFile())
    .map((entry) => relative(root, join(entry.parentPath, entry.name)).split("\\").join("/"))
    .sort();
  const out: Record<string, string[]> = {};
  for (const kind of ARCHIVE_KINDS) {
    out[kind] = files
      .filter((name) => name.startsWith(`${kind}/`))
      .map((name) => (JSON.parse(readFileSync(join(root, name), "utf8")) as { id: string }).id);
  }
  return out;
}

const idsByKind = (pack: Record<string, unknown>) =>
  Object.fromEntries(ARCHIVE_KINDS.map((kind) => [kind, (pack[kind] as { id: string }[]).map((r) => r.id)]));

describe("official archives from the service", () => {
  it("reads both fixture packs whole; the one without a manifest gets the default", async () => {
    const core = await readContentPackArchive("com.tovrin.core-rules");
    expect(core.manifest).toEqual(
      JSON.parse(readFileSync(join(standIn.fixtures, "core-rules", "manifest.json"), "utf8")),
    );
    expect(idsByKind(core)).toEqual(fixtureIds("core-rules"));
    expect(core.tags.length).toBeGreaterThan(2);

    const beasts = await readContentPackArchive("com.tovrin.bestiarium");
    expect(beasts.manifest).toEqual({
      id: "com.tovrin.bestiarium",
      name: "com.tovrin.bestiarium",
      version: "1.0.0",
      tovrinVersion: "1.0.0",
    });
    expect(idsByKind(beasts)).toEqual(fixtureIds("bestiarium"));
    expect(beasts.vivora).toHaveLength(2);
    expect(warnings).toEqual([]);
  });

  it("asks for a pack id with separators and reserved characters as one path segment", async () => {
    const odd = await readContentPackArchive(ODD_ID);
    expect(odd.tags.map((t) => t.id)).toEqual(["t-odd"]);
  });

  it("only warns about invalid records and loads the others", async () => {
    const { pack, skipped } = await fetchContentPackArchive("com.tovrin.broken");
    expect(pack.gambits.map((g) => g.id)).toEqual(["g-b"]);
    expect(pack.tags.map((t) => t.id)).toEqual(["t-ok"]);
    expect(skipped).toEqual(["gambits/a.json", "tags/no-name.json"]);
    expect(warnings.map((w) => w[0])).toEqual([
      "Failed to parse gambits/a.json:",
      "Failed to parse tags/no-name.json:",
    ]);
  });

  it.each([
    [
      "refused with 404",
      async () => {},
      "com.tovrin.nowhere",
      ARCHIVE_LIMITS,
      "Failed to download fragmentum com.tovrin.nowhere: 404",
    ],
    [
      "answered with a page that is no zip",
      () =>
        standIn.service.force({
          path: "/content/official/com.tovrin.core-rules",
          status: 200,
          body: "text",
          text: "<html>maintenance</html>",
          times: 1,
        }),
      "com.tovrin.core-rules",
      ARCHIVE_LIMITS,
      "The archive of fragmentum com.tovrin.core-rules cannot be read: invalid zip data",
    ],
    [
      "larger than the limit",
      async () => {},
      "com.tovrin.core-rules",
      { ...ARCHIVE_LIMITS, maxArchiveBytes: 1000 },
      "Failed to download fragmentum com.tovrin.core-rules: the answer is larger than 1000 bytes",
    ],
    [
      "over the entry limit",
      async () => {},
      "com.tovrin.core-rules",
      { ...ARCHIVE_LIMITS, maxEntries: 3 },
      "The archive of fragmentum com.tovrin.core-rules holds more than 3 entries",
    ],
  ])("fails when the archive is %s, and a later call tries again", async (_label, arrange, packId, limits, message) => {
    await arrange();
    await expect(fetchContentPackArchive(packId, { version: "1.2.0", limits })).rejects.toThrow(message);
    if (packId === "com.tovrin.core-rules") {
      // Nothing of the failure is kept: the next call downloads and reads the pack.
      const again = await fetchContentPackArchive(packId, { version: "1.2.0" });
      expect(again.pack.tags.length).toBeGreaterThan(0);
    }
  });

  it("does not fetch again an archive already read under the same id and version", async () => {
    const first = await fetchContentPackArchive("com.tovrin.core-rules", { version: "1.2.0" });
    await standIn.service.force({ path: "/content/official/com.tovrin.core-rules", status: 500, times: 1 });
    expect(await fetchContentPackArchive("com.tovrin.core-rules", { version: "1.2.0" })).toBe(first);
    await expect(fetchContentPackArchive("com.tovrin.core-rules", { version: "1.3.0" })).rejects.toThrow(
      "Failed to download fragmentum com.tovrin.core-rules: 500",
    );
    // Without a version nothing is taken from memory.
    expect(await fetchContentPackArchive("com.tovrin.core-rules")).not.toBe(first);
  });

  it("gives up a download that does not finish in time, and says so", async () => {
    const silent = await startSilentServer();
    const restore = pointPageAt(silent.baseUrl);
    try {
      await expect(
        readContentPackArchive("com.tovrin.core-rules", { limits: { ...ARCHIVE_LIMITS, timeoutMs: 300 } }),
      ).rejects.toThrow("Failed to download fragmentum com.tovrin.core-rules: no complete answer within 0.3 s");
      await vi.waitFor(() => expect(silent.closed).toEqual(["/api/content/official/com.tovrin.core-rules"]));
    } finally {
      restore();
      await silent.close();
    }
  });

  it("stops a download when its caller aborts it", async () => {
    const silent = await startSilentServer();
    const restore = pointPageAt(silent.baseUrl);
    try {
      const controller = new AbortController();
      const reading = readContentPackArchive("com.tovrin.core-rules", { signal: controller.signal });
      await vi.waitFor(() => expect(silent.received).toHaveLength(1));
      expect(silent.closed).toEqual([]);
      controller.abort();
      await expect(reading).rejects.toMatchObject({ name: "AbortError" });
      await vi.waitFor(() => expect(silent.closed).toHaveLength(1));
    } finally {
      restore();
      await silent.close();
    }
  });
});
