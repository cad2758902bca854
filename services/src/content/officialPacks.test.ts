import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, test } from "node:test";
import JSZip from "jszip";
import { packFolder } from "./officialPacks.ts";

const root = mkdtempSync(join(tmpdir(), "official-packs-"));
after(() => rmSync(root, { recursive: true, force: true }));

const TAG = { id: "0b7b5f5e-3f55-4d7b-9d2e-7a1e1c2b3d4f", name: "IGNIS" };
const ENTRY = { id: "com.tovrin.test", name: "Test", version: "0.1.0" };
const MANIFEST = { ...ENTRY, tovrinVersion: "1.0.0" };

function folderWith(name: string, files: Record<string, unknown>): string {
  const folder = join(root, name);
  for (const [path, value] of Object.entries(files)) {
    mkdirSync(dirname(join(folder, path)), { recursive: true });
    writeFileSync(join(folder, path), JSON.stringify(value));
  }
  return folder;
}

const packed: Array<[string, Record<string, unknown>, object, string[]]> = [
  [
    "a manifest alone names the entry and leads the archive",
    { "manifest.json": MANIFEST, "tags/a.json": TAG },
    MANIFEST,
    ["manifest.json", "tags/a.json"],
  ],
  [
    "a listing without a manifest gives an archive without either",
    { "listing.json": ENTRY, "tags/a.json": TAG },
    ENTRY,
    ["tags/a.json"],
  ],
  [
    "a listing beside a manifest names the entry; only the manifest is packed",
    { "listing.json": ENTRY, "manifest.json": MANIFEST, "tags/a.json": TAG },
    ENTRY,
    ["manifest.json", "tags/a.json"],
  ],
];
for (const [name, files, entry, entries] of packed) {
  test(name, async () => {
    const pack = await packFolder(folderWith(name.replace(/\W+/g, "-"), files));
    assert.deepEqual(pack.entry, entry);
    const zip = await JSZip.loadAsync(pack.archive);
    assert.deepEqual(Object.keys(zip.files), entries);
  });
}

const refused: Array<[string, Record<string, unknown>, RegExp]> = [
  [
    "a listing and a manifest naming different packs",
    { "listing.json": ENTRY, "manifest.json": { ...MANIFEST, id: "com.tovrin.other" } },
    /different pack ids/,
  ],
  ["a listing without a version", { "listing.json": { id: "x", name: "X" } }, /id, name and version/],
  ["neither a listing nor a manifest", { "tags/a.json": TAG }, /needs manifest\.json or listing\.json/],
];
for (const [name, files, error] of refused) {
  test(`refused: ${name}`, async () => {
    await assert.rejects(packFolder(folderWith(name.replace(/\W+/g, "-"), files)), error);
  });
}
