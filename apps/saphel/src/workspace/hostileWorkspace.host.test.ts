// A careless or hostile workspace on the host back-end (a fake host whose fs
// commands work on a real temporary folder and, like the host, refuse what
// leads out of a call's folder and reads over a call's limit): links out of
// the workspace, files over their kind's bound, and the leftovers of
// interrupted saves.
import { mkdirSync, readdirSync, symlinkSync, utimesSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { holdCalls } from "../host/testing/heldCalls";
import { loadFabulaFiles, saveFabulaFile } from "./fabulaFiles";
import { FILE_BOUNDS } from "./fileBounds";
import { FileTooLargeError, OUTSIDE_REASON, OutsideWorkspaceError } from "./fileRefusals";
import { newManifest } from "./manifest";
import { snapshot, tempWorkspaceForEachTest, writePackFiles, type TempWorkspace } from "./testing/tempWorkspace";
import { readFragmentum, scanWorkspacePacks, writePackManifest, writePackRecord } from "./workspaceAccess";

const ws = tempWorkspaceForEachTest("saphel-hostile-");
let home: string;
let root: string;
let host: TempWorkspace["host"];
beforeEach(() => {
  ({ home, root, host } = ws);
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "log").mockImplementation(() => {});
});

const campaign = (slug: string) => ({ id: `local:${slug}`, name: slug, path: `fabulae/${slug}` });
const hoursAgo = (hours: number) => new Date(Date.now() - hours * 3_600_000);

describe("links that lead out of the workspace", () => {
  it("are refused like paths outside the scope, for reading and writing; links that stay inside work", async () => {
    const elsewhere = join(home, "elsewhere");
    writePackFiles(home, "localfrag", "Foreign", {
      "manifest.json": newManifest("Foreign"),
      "tags/t.json": { id: "t", name: "FOREIGN" },
    });
    mkdirSync(join(elsewhere, "tags"), { recursive: true });
    writeFileSync(join(elsewhere, "tags", "x.json"), JSON.stringify({ id: "x", name: "AWAY" }));
    writeFileSync(join(elsewhere, "tale.json"), JSON.stringify(campaign("tale")));
    writePackFiles(root, "localfrag", "Own", {
      "manifest.json": newManifest("Own"),
      "gambits/g.json": { id: "g", name: "G" },
    });
    symlinkSync(join(home, "localfrag", "Foreign"), join(root, "localfrag", "Outside"));
    symlinkSync(join(root, "localfrag", "Own"), join(root, "localfrag", "Alias"));
    symlinkSync(join(elsewhere, "tags"), join(root, "localfrag", "Own", "tags"));
    mkdirSync(join(root, "fabulae"), { recursive: true });
    symlinkSync(join(elsewhere, "tale.json"), join(root, "fabulae", "tale.json"));
    const before = { foreign: snapshot(join(home, "localfrag")), elsewhere: snapshot(elsewhere) };

    const scanned = await scanWorkspacePacks(root);
    expect(scanned.items.map((p) => p.name).sort()).toEqual(["Alias", "Own"]);
    expect(scanned.skipped).toEqual([{ file: "localfrag/Outside", reason: OUTSIDE_REASON }]);

    const own = scanned.items.find((p) => p.name === "Own")!;
    const pack = await readFragmentum(own);
    expect(pack.gambits).toEqual([{ id: "g", name: "G" }]);
    expect(pack.tags).toEqual([]);
    expect(pack.unread).toEqual([{ packKey: "tags", file: "localfrag/Own/tags", reason: OUTSIDE_REASON }]);
    await expect(writePackRecord(own, "tags", "new", { id: "new", name: "NEW" })).rejects.toBeInstanceOf(
      OutsideWorkspaceError,
    );

    const fabulae = await loadFabulaFiles(root);
    expect(fabulae).toEqual({ items: [], skipped: [{ file: "fabulae/tale.json", reason: OUTSIDE_REASON }] });
    await expect(saveFabulaFile(root, campaign("tale"))).rejects.toBeInstanceOf(OutsideWorkspaceError);

    expect(snapshot(join(home, "localfrag"))).toEqual(before.foreign);
    expect(snapshot(elsewhere)).toEqual(before.elsewhere);
    // Every call of the workspace was kept inside it.
    expect(host.calls.filter((c) => c.command.startsWith("plugin:fs|")).every((c) => c.args.within === root)).toBe(
      true,
    );
  });
});

describe("files over their kind's bound", () => {
  // Files of several MB are written and read: a generous guard for a busy machine.
  it("are named with their size and never read; a file of exactly the bound is read", { timeout: 60_000 }, async () => {
    const record = FILE_BOUNDS.record.maxBytes;
    writePackFiles(root, "localfrag", "Big", {
      "manifest.json": newManifest("Big"),
      "tags/huge.json": `{"id":"huge","name":"H","pad":"${"x".repeat(record)}"}`,
      "gambits/edge.json": JSON.stringify({ id: "edge", name: "E" }).padEnd(record, " "),
    });
    const limit = FILE_BOUNDS.campaign.maxBytes;
    mkdirSync(join(root, "fabulae"), { recursive: true });
    writeFileSync(join(root, "fabulae", "huge.json"), JSON.stringify(campaign("huge")).padEnd(limit + 1, " "));
    writeFileSync(join(root, "fabulae", "edge.json"), JSON.stringify(campaign("edge")).padEnd(limit, " "));

    const [pack] = (await scanWorkspacePacks(root)).items;
    const loaded = await readFragmentum(pack);
    expect(loaded.gambits).toEqual([{ id: "edge", name: "E" }]);
    expect(loaded.tags).toEqual([]);
    expect(loaded.unread).toEqual([
      {
        packKey: "tags",
        file: "localfrag/Big/tags/huge.json",
        reason: "it holds 4.0 MiB, more than the 4.0 MiB a pack record may hold, so it was not read",
      },
    ]);
    const fabulae = await loadFabulaFiles(root);
    expect(fabulae.items.map((e) => e.file)).toEqual(["fabulae/edge.json"]);
    expect(fabulae.skipped).toEqual([
      {
        file: "fabulae/huge.json",
        reason: "it holds 1.0 MiB, more than the 1.0 MiB a campaign file may hold, so it was not read",
      },
    ]);
    const reads = host.calls.filter((c) => c.command === "plugin:fs|read_text_file");
    expect(reads.some((call) => String(call.args.path).endsWith("huge.json"))).toBe(false);
    // Every read carries its kind's bound, so a file that grew after the listing is refused by the host too.
    const boundOf = (path: string) =>
      path.endsWith("manifest.json")
        ? FILE_BOUNDS.manifest.maxBytes
        : path.includes("/fabulae/")
          ? FILE_BOUNDS.campaign.maxBytes
          : FILE_BOUNDS.record.maxBytes;
    for (const call of reads) expect(call.args.maxBytes).toBe(boundOf(String(call.args.path)));
  });

  it("refuses, before reading, a file whose size no listing told, and never writes one it would refuse", async () => {
    writePackFiles(root, "localfrag", "P", { "manifest.json": newManifest("P") });
    const [pack] = (await scanWorkspacePacks(root)).items;
    writeFileSync(join(root, "localfrag", "P", "manifest.json"), " ".repeat(FILE_BOUNDS.manifest.maxBytes + 1));
    const grown = await scanWorkspacePacks(root);
    expect(grown.items).toEqual([]);
    expect(grown.skipped[0]?.reason).toMatch(/^it holds 1\.0 MiB, more than the 1\.0 MiB a pack manifest may hold/);

    const before = snapshot(root);
    const write = writePackManifest(pack, { ...pack.manifest, notes: "x".repeat(FILE_BOUNDS.manifest.maxBytes) });
    await expect(write).rejects.toBeInstanceOf(FileTooLargeError);
    await expect(write).rejects.toThrow(/so it was not written$/);
    expect(snapshot(root)).toEqual(before);
  });
});

describe("leftovers of interrupted saves", () => {
  it("are removed when their folder is listed once stale; fresh ones, others' files and those of a write under way stay", async () => {
    const fabulae = join(root, "fabulae");
    mkdirSync(fabulae, { recursive: true });
    const put = (name: string, when: Date) => {
      writeFileSync(join(fabulae, name), "partial");
      utimesSync(join(fabulae, name), when, when);
    };
    put(".tale.json.tmp-Ab12Cd", hoursAgo(1));
    put(".fresh.json.tmp-Ab12Cd", new Date());
    put(".notes.txt.tmp-Ab12Cd", hoursAgo(1));
    writePackFiles(root, "localfrag", "P", { "manifest.json": newManifest("P") });
    const packLeftover = join(root, "localfrag", "P", ".manifest.json.tmp-Qw3rTy");
    writeFileSync(packLeftover, "{");
    utimesSync(packLeftover, hoursAgo(2), hoursAgo(2));

    expect((await loadFabulaFiles(root)).items).toEqual([]);
    expect(readdirSync(fabulae).sort()).toEqual([".fresh.json.tmp-Ab12Cd", ".notes.txt.tmp-Ab12Cd"]);
    await scanWorkspacePacks(root);
    expect(readdirSync(join(root, "localfrag", "P"))).toEqual(["manifest.json"]);

    // A save of tale.json is under way: what lies beside it may be its own temporary file.
    const held = holdCalls(host, "plugin:fs|write_text_file", (args) => String(args.path).endsWith("/tale.json"));
    const saving = saveFabulaFile(root, campaign("tale"));
    await held.untilWaiting(1);
    put(".tale.json.tmp-Zz99Yy", hoursAgo(1));
    await loadFabulaFiles(root);
    expect(readdirSync(fabulae)).toContain(".tale.json.tmp-Zz99Yy");
    held.release();
    await saving;
    expect((await loadFabulaFiles(root)).items.map((e) => e.file)).toEqual(["fabulae/tale.json"]);
    expect(readdirSync(fabulae)).not.toContain(".tale.json.tmp-Zz99Yy");
  });
});
