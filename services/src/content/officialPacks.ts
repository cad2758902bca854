// Official content packs, read from folders at start and packed into zip
// archives: "manifest.json" at the top and one folder per record kind, the
// way the pack folders hold them.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import JSZip from "jszip";

export interface OfficialPackEntry {
  id: string;
  name: string;
  version: string;
  tovrinVersion?: string;
}

export interface OfficialPack {
  entry: OfficialPackEntry;
  archive: Buffer;
}

// A fixed time stamp keeps the archives byte-for-byte the same between runs.
const ENTRY_DATE = new Date(Date.UTC(2026, 0, 1));

function filesUnder(folder: string): string[] {
  const found: string[] = [];
  for (const item of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, item.name);
    if (item.isDirectory()) found.push(...filesUnder(path));
    else if (item.isFile()) found.push(path);
  }
  return found;
}

function readManifest(folder: string): OfficialPackEntry {
  const path = join(folder, "manifest.json");
  const manifest = JSON.parse(readFileSync(path, "utf8")) as Record<string, unknown>;
  const { id, name, version, tovrinVersion } = manifest;
  if (typeof id !== "string" || typeof name !== "string" || typeof version !== "string") {
    throw new Error(`${path}: a pack manifest needs text fields id, name and version`);
  }
  const entry: OfficialPackEntry = { id, name, version };
  if (typeof tovrinVersion === "string") entry.tovrinVersion = tovrinVersion;
  return entry;
}

export async function packFolder(folder: string): Promise<OfficialPack> {
  const entry = readManifest(folder);
  const zip = new JSZip();
  const names = filesUnder(folder)
    .map((path) => relative(folder, path).split(sep).join("/"))
    .sort((a, b) => (a === "manifest.json" ? -1 : b === "manifest.json" ? 1 : a < b ? -1 : a > b ? 1 : 0));
  for (const name of names) {
    zip.file(name, readFileSync(join(folder, ...name.split("/"))), { date: ENTRY_DATE, createFolders: false });
  }
  const archive = await zip.generateAsync({ type: "nodebuffer", compression: "DEFLATE", platform: "UNIX" });
  return { entry, archive };
}

/** Every pack folder under root, in name order, keyed by pack id. */
export async function loadOfficialPacks(root: string): Promise<Map<string, OfficialPack>> {
  const packs = new Map<string, OfficialPack>();
  const folders = readdirSync(root, { withFileTypes: true })
    .filter((item) => item.isDirectory())
    .map((item) => item.name)
    .sort();
  for (const folder of folders) {
    const pack = await packFolder(join(root, folder));
    if (packs.has(pack.entry.id)) throw new Error(`Two official packs share the id ${pack.entry.id}`);
    packs.set(pack.entry.id, pack);
  }
  return packs;
}
