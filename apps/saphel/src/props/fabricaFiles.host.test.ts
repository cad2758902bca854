// Prop files against a real temporary folder, through a fake host whose fs
// commands refuse paths outside its home as the host's file scope does.
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { installHost } from "../host/testing/fakeHost";
import { holdCalls } from "../host/testing/heldCalls";
import { tempWorkspaceForEachTest } from "../workspace/testing/tempWorkspace";
import {
  DESKTOP_ONLY,
  deleteFabricaFile,
  duplicateFabricaFile,
  loadFabricaFiles,
  saveFabricaFile,
} from "./fabricaFiles";
import { createFabricaRecord, type FabricaRecord } from "./fabricaRecord";
import { samplePrimitive } from "./testing/samplePrimitive";

const ws = tempWorkspaceForEachTest("saphel-fabricae-");
let root: string;
let folder: string;
beforeEach(() => {
  root = ws.root;
  folder = join(root, "fabricae");
  vi.spyOn(console, "log").mockImplementation(() => {});
});

const files = () => readdirSync(folder).sort();
const read = (name: string) => readFileSync(join(folder, name), "utf8");

function sculpted(name: string, id?: string): FabricaRecord {
  const record = createFabricaRecord("sculpted-meeple");
  record.name = name;
  if (id) record.id = id;
  record.sculpted!.primitives.push(
    samplePrimitive("teddy", "union", {
      position: [0, 0.5, 0],
      color: "#aa0000",
      teddyPath: "M0.0000 0.0000 L1.0000 0.0000 L0.0000 1.0000 Z",
    }),
  );
  return record;
}

/** Every file under the home folder with its bytes. */
function snapshot(): Record<string, string> {
  const out: Record<string, string> = {};
  for (const entry of readdirSync(ws.home, { recursive: true, withFileTypes: true })) {
    const full = join(entry.parentPath, entry.name);
    out[full.slice(ws.home.length)] = entry.isFile() ? readFileSync(full, "utf8") : "<dir>";
  }
  return out;
}

describe("saving", () => {
  it("writes the name's file as two-space JSON, version first, and sets updatedAt on the caller's record", async () => {
    const record = sculpted("My  Big Prop!", "fabrica_1700000000000_k3j9x0q2m");
    record.updatedAt = 5;
    const before = Date.now();
    const path = await saveFabricaFile(root, record);
    expect(path).toBe(`${root}/fabricae/my-big-prop-3j9x0q2m.fabrica`);
    expect(record.updatedAt).toBeGreaterThanOrEqual(before);
    expect(read("my-big-prop-3j9x0q2m.fabrica")).toBe(JSON.stringify({ version: 1, fabrica: record }, null, 2));
    expect(read("my-big-prop-3j9x0q2m.fabrica")).toMatch(/^\{\n {2}"version": 1,\n {2}"fabrica": \{\n {4}"id"/);
    expect(console.log).toHaveBeenCalledWith(`Saved fabrica to ${path}`);
    expect(await loadFabricaFiles(root)).toEqual({ items: [record], skipped: [] });
  });

  it("leaves exactly one file after a rename, and two props of one name keep two files", async () => {
    const record = sculpted("Old Name");
    await saveFabricaFile(root, record);
    record.name = "New Name";
    await saveFabricaFile(root, record);
    expect(files()).toEqual([`new-name-${record.id.slice(-8)}.fabrica`]);
    const twin = sculpted("New Name");
    await saveFabricaFile(root, twin);
    expect(files()).toHaveLength(2);
    expect((await loadFabricaFiles(root)).items.map((r) => r.id)).toEqual([twin.id, record.id]);
  });

  it("keeps two props whose ids end in the same eight characters, across renames", async () => {
    const a = sculpted("Crate", "fabrica_1700000000000_xabcdefgh");
    const b = sculpted("Crate", "fabrica_1700000000001_yabcdefgh");
    await saveFabricaFile(root, a);
    await saveFabricaFile(root, b);
    expect(files()).toEqual(["crate-abcdefgh.fabrica", "crate-fabrica_1700000000001_yabcdefgh.fabrica"]);
    await saveFabricaFile(root, a);
    await saveFabricaFile(root, b);
    b.name = "Barrel";
    await saveFabricaFile(root, b);
    expect(files()).toEqual(["barrel-abcdefgh.fabrica", "crate-abcdefgh.fabrica"]);
    const loaded = (await loadFabricaFiles(root)).items;
    expect(loaded.map((r) => [r.id, r.name]).sort()).toEqual([
      [a.id, "Crate"],
      [b.id, "Barrel"],
    ]);
  });

  it("never writes over a file that holds another prop or cannot be read, and says so when no name is left", async () => {
    const id = "fabrica_1700000000000_k3j9x0q2m";
    const other = sculpted("Other", "fabrica_1600000000000_z3j9x0q2m");
    mkdirSync(folder);
    const otherText = JSON.stringify({ version: 1, fabrica: other }, null, 2);
    writeFileSync(join(folder, "prop-3j9x0q2m.fabrica"), otherText);
    writeFileSync(join(folder, `prop-${id}.fabrica`), "{ broken");
    const before = snapshot();
    const record = sculpted("Prop", id);
    await expect(saveFabricaFile(root, record)).rejects.toThrow(
      `Cannot save "Prop": the file prop-${id}.fabrica in ${folder} holds another fabrica or cannot be read`,
    );
    expect(snapshot()).toEqual(before);
  });

  it("refuses a record that would not read back, and writes nothing", async () => {
    const record = sculpted("Prop");
    record.sculpted!.primitives[0].position = [0, NaN, 0];
    await expect(saveFabricaFile(root, record)).rejects.toThrow(
      "fabrica.sculpted.primitives[0].position[1] is not a finite number",
    );
    expect(files()).toEqual([]);
  });

  it.each(["fabrica_1_../../../evil", "../../outside", "fabrica_1_a/b"])(
    "refuses the hostile id %j and writes nothing anywhere",
    async (id) => {
      mkdirSync(folder);
      const before = snapshot();
      await expect(saveFabricaFile(root, sculpted("Evil", id))).rejects.toThrow(/Invalid fabrica id/);
      expect(await deleteFabricaFile(root, id)).toBe(false);
      expect(snapshot()).toEqual(before);
    },
  );

  it("leaves the earlier file in place when the write fails", async () => {
    const record = sculpted("First");
    await saveFabricaFile(root, record);
    const earlier = files();
    record.name = "Second";
    ws.host.handlers.set("plugin:fs|write_text_file", () => {
      throw new Error("disk full");
    });
    await expect(saveFabricaFile(root, record)).rejects.toThrow("disk full");
    expect(files()).toEqual(earlier);
  });
});

describe("listing", () => {
  it("makes a missing folder and lists nothing", async () => {
    expect(await loadFabricaFiles(root)).toEqual({ items: [], skipped: [] });
    expect(existsSync(folder)).toBe(true);
  });

  it("lists good props newest first and skips other versions silently and damaged files with a warning", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const write = (name: string, record: FabricaRecord) =>
      writeFileSync(join(folder, name), JSON.stringify({ version: 1, fabrica: record }, null, 2));
    mkdirSync(folder);
    write("b.fabrica", { ...sculpted("Older"), updatedAt: 1000 });
    write("c.fabrica", { ...sculpted("Newest"), updatedAt: 3000 });
    write("a.fabrica", { ...sculpted("Newer"), updatedAt: 2000 });
    const good = JSON.parse(read("a.fabrica"));
    const bad: Record<string, unknown> = {
      "v2.fabrica": JSON.stringify({ version: 2, fabrica: sculpted("Future") }),
      "broken.fabrica": "{ not json",
      "array.fabrica": "[]",
      "no-size.fabrica": JSON.stringify({ version: 1, fabrica: { ...good.fabrica, size: undefined } }),
      "null-number.fabrica": JSON.stringify({ version: 1, fabrica: { ...good.fabrica, updatedAt: null } }),
      "escaping-id.fabrica": JSON.stringify({ version: 1, fabrica: { ...good.fabrica, id: "../../x" } }),
      "huge.fabrica": JSON.stringify({
        version: 1,
        fabrica: { ...good.fabrica, sculpted: { primitives: Array(300).fill(good.fabrica.sculpted.primitives[0]) } },
      }),
      "long-path.fabrica": JSON.stringify({
        version: 1,
        fabrica: {
          ...good.fabrica,
          sculpted: {
            primitives: [{ ...good.fabrica.sculpted.primitives[0], teddyPath: "M0 0" + " L1 1".repeat(10_001) + " Z" }],
          },
        },
      }),
      "not-a-prop.txt": "ignored",
    };
    for (const [name, text] of Object.entries(bad)) writeFileSync(join(folder, name), text as string);
    const before = snapshot();
    const listed = await loadFabricaFiles(root);
    expect(listed.items.map((r) => r.name)).toEqual(["Newest", "Newer", "Older"]);
    const damaged = ["array", "broken", "escaping-id", "huge", "long-path", "no-size", "null-number"];
    const warned = warn.mock.calls.map((c) => c[0]);
    expect(warned.sort()).toEqual(damaged.map((n) => `Failed to load fabrica ${n}.fabrica:`).sort());
    // Each damaged file is named for the prop browser, with the reason; the other version is left out silently.
    expect(listed.skipped.map((s) => s.file).sort()).toEqual(damaged.map((n) => `fabricae/${n}.fabrica`).sort());
    expect(listed.skipped.every((s) => s.reason.length > 0)).toBe(true);
    expect(snapshot()).toEqual(before);
  });
});

describe("deleting and duplicating", () => {
  it("deletes the prop's file by id, and answers false for an unknown id", async () => {
    const keep = sculpted("Keep");
    const drop = sculpted("Drop");
    await saveFabricaFile(root, keep);
    const path = await saveFabricaFile(root, drop);
    expect(await deleteFabricaFile(root, drop.id)).toBe(true);
    expect(console.log).toHaveBeenCalledWith(`Deleted fabrica: ${path}`);
    expect(await deleteFabricaFile(root, drop.id)).toBe(false);
    expect((await loadFabricaFiles(root)).items.map((r) => r.id)).toEqual([keep.id]);
  });

  it("finds a prop's file even when it was renamed by hand", async () => {
    const record = sculpted("Prop");
    await saveFabricaFile(root, record);
    const [name] = files();
    writeFileSync(join(folder, "renamed.fabrica"), read(name));
    writeFileSync(join(folder, name), JSON.stringify({ version: 2, fabrica: record }));
    expect(await deleteFabricaFile(root, record.id)).toBe(true);
    expect(files()).toEqual([name]);
  });

  it("saves a copy with a new id and the name with (Copy), and both files remain", async () => {
    const original = sculpted("Tower");
    await saveFabricaFile(root, original);
    const copy = await duplicateFabricaFile(root, original);
    expect(copy.id).not.toBe(original.id);
    expect(copy.name).toBe("Tower (Copy)");
    expect(copy.createdAt).toBeGreaterThanOrEqual(original.createdAt);
    expect(copy.updatedAt).toBeGreaterThanOrEqual(copy.createdAt);
    expect(copy.sculpted).toEqual(original.sculpted);
    expect(copy.sculpted).not.toBe(original.sculpted);
    expect(files()).toHaveLength(2);
    expect((await loadFabricaFiles(root)).items.map((r) => r.name).sort()).toEqual(["Tower", "Tower (Copy)"]);
  });
});

describe("outside the desktop host", () => {
  it("lists nothing with a warning, refuses to save, deletes nothing, and writes nothing", async () => {
    const restore = installHost(undefined);
    try {
      const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
      const before = snapshot();
      expect(await loadFabricaFiles(root)).toEqual({ items: [], skipped: [] });
      expect(warn).toHaveBeenCalledOnce();
      await expect(saveFabricaFile(root, sculpted("Prop"))).rejects.toThrow(DESKTOP_ONLY);
      expect(await deleteFabricaFile(root, "fabrica_1_abc")).toBe(false);
      expect(snapshot()).toEqual(before);
    } finally {
      restore();
    }
  });

  it("a listing started while a prop is written lists it as written", async () => {
    await saveFabricaFile(root, sculpted("Crate"));
    const record = sculpted("Barrel");
    const writes = holdCalls(ws.host, "plugin:fs|write_text_file");
    const saving = saveFabricaFile(root, record);
    await writes.untilWaiting();
    const folderReads = holdCalls(ws.host, "plugin:fs|read_dir");
    let listed: string[] | null = null;
    const listing = loadFabricaFiles(root).then(({ items }) => (listed = items.map((r) => r.name).sort()));
    // However long the write takes, the listing does not read the folder before it ends.
    for (let turn = 0; turn < 20; turn++) await new Promise((resolve) => setImmediate(resolve));
    expect(folderReads.waiting()).toBe(0);
    expect(listed).toBeNull();
    folderReads.release();
    writes.release();
    await Promise.all([saving, listing]);
    expect(listed).toEqual(["Barrel", "Crate"]);
  });
});
