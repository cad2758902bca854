// Official content packs, read from folders at start and packed into zip
// archives: "manifest.json" at the top when the folder has one, and one
// folder per record kind, the way the pack folders hold them.
//
// A pack's entry in the list comes from its "listing.json" when the folder has
// one (that file is never packed), else from its "manifest.json". A folder
// with a listing and no manifest gives an archive without "manifest.json",
// which readers open under the default manifest.
import { existsSync, readdirSync, readFileSync } from "node:fs";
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

export const MANIFEST_FILE = "manifest.json";
export const LISTING_FILE = "listing.json";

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

function readEntry(path: string): OfficialPackEntry {
  const value = JSON.parse(readFileSync(path, "utf8")) as Record<string, unknown>;
  const { id, name, version, tovrinVersion } = value;
  if (typeof id !== "string" || typeof name !== "string" || typeof version !== "string") {
    throw new Error(`${path}: a pack entry needs text fields id, name and version`);
  }
  const entry: OfficialPackEntry = { id, name, version };
  if (typeof tovrinVersion === "string") entry.tovrinVersion = tovrinVersion;
  return entry;
}

function listEntry(folder: string): OfficialPackEntry {
  const listing = join(folder, LISTING_FILE);
  const manifest = join(folder, MANIFEST_FILE);
  if (!existsSync(listing)) {
    if (!existsSync(manifest)) throw new Error(`${folder}: a pack folder needs ${MANIFEST_FILE} or ${LISTING_FILE}`);
    return readEntry(manifest);
  }
  const entry = readEntry(listing);
  if (existsSync(manifest) && readEntry(manifest).id !== entry.id) {
    throw new Error(`${folder}: ${LISTING_FILE} and ${MANIFEST_FILE} name different pack ids`);
  }
  return entry;
}

export async function packFolder(folder: string): Promise<OfficialPack> {
  const entry = listEntry(folder);
  const zip = new JSZip();
  const names = filesUnder(folder)
    .map((path) => relative(folder, path).split(sep).join("/"))
    .filter((name) => name !== LISTING_FILE)
    .sort((a, b) => (a === MANIFEST_FILE ? -1 : b === MANIFEST_FILE ? 1 : a < b ? -1 : a > b ? 1 : 0));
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
