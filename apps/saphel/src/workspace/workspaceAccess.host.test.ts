// The host back-end against a fake host whose fs commands work on a real
// temporary folder (refusing paths outside it, as the host's file scope does).
import { mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { deleteFabulaFile, loadFabulaFiles, saveFabulaFile } from "./fabulaFiles";
import { newManifest } from "./manifest";
import { snapshot, tempWorkspaceForEachTest, writePackFiles, type TempWorkspace } from "./testing/tempWorkspace";
import {
  createPackFolder,
  deletePackRecord,
  loadPackIndex,
  pickWorkspaceFolder,
  readFragmentum,
  scanWorkspacePacks,
  writePackManifest,
  writePackRecord,
} from "./workspaceAccess";

const ws = tempWorkspaceForEachTest("saphel-ws-");
let home: string;
let root: string;
let host: TempWorkspace["host"];
beforeEach(() => ({ home, root, host } = ws));

const writePack = (folder: "localfrag" | "frag", name: string, files: Record<string, string>) =>
  writePackFiles(root, folder, name, files);

describe("picking the workspace folder", () => {
  it("asks for one folder with the title and gives nothing when cancelled", async () => {
    expect(await pickWorkspaceFolder()).toEqual({ path: root });
    expect(host.calls.at(-1)).toEqual({
      command: "plugin:dialog|open",
      args: { options: { directory: true, multiple: false, title: "Select Workspace Folder" } },
    });
    ws.picked = null;
    expect(await pickWorkspaceFolder()).toBeUndefined();
  });
});

describe("scanning", () => {
  it("makes the four folders and lists packs with a valid manifest, local before downloaded", async () => {
    writePack("frag", "Official", { "manifest.json": JSON.stringify(newManifest("Official")) });
    writePack("localfrag", "Mine", { "manifest.json": JSON.stringify(newManifest("Mine")) });
    writePack("localfrag", "NoManifest", { "tags/a.json": "{}" });
    writePack("localfrag", "Broken", { "manifest.json": "{ nope" });
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const packs = await scanWorkspacePacks(root);
    expect(packs.items.map((p) => [p.name, p.source, p.path])).toEqual([
      ["Mine", "local", `${root}/localfrag/Mine`],
      ["Official", "downloaded", `${root}/frag/Official`],
    ]);
    // The pack that is there but cannot be read is named; a folder that is no pack is not.
    expect(packs.skipped).toEqual([
      { file: "localfrag/Broken/manifest.json", reason: expect.stringMatching(/^it is not valid JSON/) },
    ]);
    for (const folder of ["localfrag", "frag", "fabulae", "personae"])
      expect(statSync(join(root, folder)).isDirectory()).toBe(true);
  });
});

describe("a pack's files", () => {
  it("creates a pack, writes and rereads records and the manifest byte for byte", async () => {
    const manifest = newManifest("Deep Sea");
    const pack = await createPackFolder(root, "Deep Sea", manifest);
    expect(pack).toEqual({ path: `${root}/localfrag/Deep Sea`, name: "Deep Sea", manifest, source: "local" });
    const dir = join(root, "localfrag", "Deep Sea");
    expect(readdirSync(dir).sort()).toEqual(
      [
        "artes",
        "assets",
        "characters",
        "dictionary",
        "gambits",
        "loculi",
        "manifest.json",
        "modules",
        "tags",
        "virtutes",
      ].sort(),
    );
    expect(readFileSync(join(dir, "manifest.json"), "utf8")).toBe(
      '{\n  "id": "com.tovrin.deep-sea",\n  "name": "Deep Sea",\n  "version": "0.1.0",\n  "tovrinVersion": "1.0.0"\n}',
    );

    await writePackRecord(pack, "vivora", "v1", { id: "v1", name: "Kraken", category: "beast", lore: undefined });
    expect(readFileSync(join(dir, "vivora", "v1.json"), "utf8")).toBe(
      '{\n  "id": "v1",\n  "name": "Kraken",\n  "category": "beast"\n}',
    );
    await writePackRecord(pack, "tags", "t1", { id: "t1", name: "WATER" });
    await writePackManifest(pack, { ...manifest, version: "0.2.0" });

    const loaded = await readFragmentum(pack);
    expect(loaded.manifest).toBe(manifest);
    expect(loaded.vivora).toEqual([{ id: "v1", name: "Kraken", category: "beast" }]);
    expect(loaded.tags).toEqual([{ id: "t1", name: "WATER" }]);
    expect(loaded.skills).toEqual([]);
    expect(JSON.parse(readFileSync(join(dir, "manifest.json"), "utf8")).version).toBe("0.2.0");
    const index = await loadPackIndex(pack);
    expect(Object.keys(index)).toEqual(["tags", "dictionary", "gambits", "virtutes", "artes", "modules", "vivora"]);
    expect(index.vivora).toHaveLength(1);
  });

  it("loads the other kinds of a pack whose gambits folder holds one malformed file, and leaves that file alone", async () => {
    writePack("localfrag", "Mixed", {
      "manifest.json": JSON.stringify(newManifest("Mixed")),
      "gambits/good.json": JSON.stringify({ id: "good", name: "Strike" }),
      "gambits/bad.json": '{ "id": "bad", ',
      "tags/t.json": JSON.stringify({ id: "t", name: "FIRE" }),
      "skills/s.json": JSON.stringify({ id: "s", anything: [1] }),
      "tags/readme.txt": "not a record",
    });
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const before = snapshot(root);
    const [pack] = (await scanWorkspacePacks(root)).items;
    const loaded = await readFragmentum(pack);
    expect(loaded.gambits).toEqual([]);
    // Read all or nothing, but never silently: the file that stopped the kind is named.
    expect(loaded.unread).toEqual([
      {
        packKey: "gambits",
        file: "localfrag/Mixed/gambits/bad.json",
        reason: expect.stringMatching(/^it is not valid JSON/),
      },
    ]);
    expect(loaded.tags).toEqual([{ id: "t", name: "FIRE" }]);
    expect(loaded.skills).toEqual([{ id: "s", anything: [1] }]);
    const index = await loadPackIndex(pack);
    expect(index.gambits).toEqual([]);
    expect(index.unread?.map((u) => u.file)).toEqual(["localfrag/Mixed/gambits/bad.json"]);
    expect(error.mock.calls.some((c) => String(c[0]).includes("gambits/bad.json"))).toBe(true);
    const after = snapshot(root);
    expect(Object.fromEntries(Object.entries(after).filter(([k]) => k.includes("Mixed")))).toEqual(
      Object.fromEntries(Object.entries(before).filter(([k]) => k.includes("Mixed"))),
    );
  });

  it("refuses to create a pack over an existing one, keeping its manifest", async () => {
    writePack("localfrag", "Core", { "manifest.json": '{"id":"keep"}' });
    await expect(createPackFolder(root, "Core", newManifest("Core"))).rejects.toThrow(
      'A fragmentum folder named "Core" already exists',
    );
    expect(readFileSync(join(root, "localfrag", "Core", "manifest.json"), "utf8")).toBe('{"id":"keep"}');
  });

  it.each(["../x", "/", "", ".", "..", "a/../../b"])("refuses the pack name %j and writes nothing", async (name) => {
    const before = snapshot(home);
    await expect(createPackFolder(root, name, newManifest(name))).rejects.toThrow(/^Invalid fragmentum name/);
    expect(snapshot(home)).toEqual(before);
  });

  it.each(["../../../escape", "/", "", ".", ".."])(
    "refuses the record id %j and writes or removes nothing",
    async (id) => {
      const pack = await createPackFolder(root, "P", newManifest("P"));
      const before = snapshot(home);
      await expect(writePackRecord(pack, "tags", id, { id, name: "X" })).rejects.toThrow(/^Invalid record id/);
      await expect(deletePackRecord(pack, "tags", id)).rejects.toThrow(/^Invalid record id/);
      expect(snapshot(home)).toEqual(before);
    },
  );

  it("deletes a record, takes an already missing file as done, and reports a file it could not remove", async () => {
    const pack = await createPackFolder(root, "P", newManifest("P"));
    await writePackRecord(pack, "tags", "t1", { id: "t1", name: "A" });
    await deletePackRecord(pack, "tags", "t1");
    expect(readdirSync(join(pack.path, "tags"))).toEqual([]);
    await expect(deletePackRecord(pack, "tags", "t1")).resolves.toBeUndefined();
    await expect(deletePackRecord(pack, "vivora", "none")).resolves.toBeUndefined();
    mkdirSync(join(pack.path, "tags", "stuck.json", "inside"), { recursive: true });
    await expect(deletePackRecord(pack, "tags", "stuck")).rejects.toBeDefined();
  });
});

describe("campaign files", () => {
  it("creates fabulae when missing, saves, lists and deletes campaigns, skipping bad files", async () => {
    rmSync(join(root, "fabulae"), { recursive: true, force: true });
    expect(await loadFabulaFiles(root)).toEqual({ items: [], skipped: [] });
    expect(statSync(join(root, "fabulae")).isDirectory()).toBe(true);
    await saveFabulaFile(root, { id: "local:my-campaign", name: "My Campaign" });
    expect(readFileSync(join(root, "fabulae", "my-campaign.json"), "utf8")).toBe(
      '{\n  "id": "local:my-campaign",\n  "name": "My Campaign"\n}',
    );
    writeFileSync(join(root, "fabulae", "bad.json"), "{");
    vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(await loadFabulaFiles(root)).toEqual({
      items: [{ file: "fabulae/my-campaign.json", fabula: { id: "local:my-campaign", name: "My Campaign" } }],
      skipped: [{ file: "fabulae/bad.json", reason: expect.stringMatching(/^it is not valid JSON/) }],
    });
    await deleteFabulaFile(root, "local:my-campaign");
    await deleteFabulaFile(root, "local:my-campaign");
    expect(readdirSync(join(root, "fabulae"))).toEqual(["bad.json"]);
    const before = snapshot(home);
    await expect(saveFabulaFile(root, { id: "u1:..", name: "x" })).rejects.toThrow(/Invalid campaign file name/);
    expect(snapshot(home)).toEqual(before);
  });
});
