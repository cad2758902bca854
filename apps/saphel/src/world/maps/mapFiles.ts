// Map files in the "maps" folder of a campaign's folder, through the host's
// file plugin, kept inside the workspace folder and bounded in size;
// outside the desktop host maps are not kept. A map's id is its file's name:
// ids are checked before they become a path, and a file whose metadata
// names another map is refused, so a copied or crafted file never loads as,
// or overwrites, another map. Reads, writes and removals of one file run in
// order, in the page-wide turns of open documents.
import { isDesktop } from "../../host/isDesktop";
import { FABULAE_FOLDER } from "../../frame/campaigns/fabulaRecord";
import { inDocumentTurn } from "../../frame/documents/documentLifecycle";
import { skippedFile, UnreadableFileError, type Listing } from "../../workspace/skippedFiles";
import { workspaceFiles, type PartedText, type WorkspaceFiles } from "../../workspace/workspaceFiles";
import { MAPS_FOLDER, MAP_EXTENSION, nowStamp, type MapDocument, type MapListEntry } from "./mapDocument";
import { MAX_HEAD_LENGTH, metadataFromHead } from "./mapHead";
import { formatMapDocument } from "./mapText";
import { checkMapDocument, checkMetadata, MapShapeError, type CheckedMap } from "./mapShape";

export const DESKTOP_ONLY = "Map persistence requires desktop app";

const MAP_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/** A map id is a lower-case UUID: nothing else may name a map file. */
export function isMapId(id: unknown): id is string {
  return typeof id === "string" && MAP_ID.test(id);
}

export function requireMapId(id: unknown): string {
  if (!isMapId(id)) throw new Error(`Invalid map id ${JSON.stringify(id) ?? String(id)}: a map id is a UUID`);
  return id;
}

export function mapsFolderPath(fabulaPath: string): string {
  return `${fabulaPath}/${MAPS_FOLDER}`;
}

export function mapFilePath(fabulaPath: string, mapId: string): string {
  return `${mapsFolderPath(fabulaPath)}/${requireMapId(mapId)}${MAP_EXTENSION}`;
}

/**
 * The files of the workspace a campaign folder (<workspace>/fabulae/<name>)
 * lies in; a folder of another shape is kept to itself.
 */
function filesOf(fabulaPath: string): WorkspaceFiles {
  const parts = fabulaPath.split("/");
  const inFabulae = parts.length > 2 && parts[parts.length - 2] === FABULAE_FOLDER;
  return workspaceFiles(inFabulae ? parts.slice(0, -2).join("/") : fabulaPath);
}

/** The metadata at the beginning of a file, reading no further than it. */
async function readHead(files: WorkspaceFiles, path: string): Promise<unknown> {
  const reader = await files.readLines(path, "map");
  let head = "";
  try {
    for (;;) {
      const line = await reader.next();
      if (line === null) break;
      head += (head === "" ? "" : "\n") + line;
      const found = metadataFromHead(head);
      if (found.kind === "found") return found.value;
      if (found.kind === "elsewhere" || head.length > MAX_HEAD_LENGTH) break;
    }
  } finally {
    await reader.close();
  }
  // Not written by this page (its metadata is not first): read it whole.
  const document: unknown = JSON.parse(await files.readText(path, "map"));
  if (typeof document !== "object" || document === null) throw new MapShapeError("map is not an object");
  return (document as { metadata?: unknown }).metadata;
}

/**
 * Every map of the campaign as {id, name}, in folder-listing order, and the
 * map files that could not be read (too large, damaged, leading out of the
 * workspace), each named with the reason.
 */
export async function listMaps(fabulaPath: string): Promise<Listing<MapListEntry>> {
  const listing: Listing<MapListEntry> = { items: [], skipped: [] };
  if (!isDesktop()) {
    console.warn(DESKTOP_ONLY);
    return listing;
  }
  const files = filesOf(fabulaPath);
  const folder = mapsFolderPath(fabulaPath);
  if (!(await files.exists(folder))) {
    await files.mkdir(folder);
    return listing;
  }
  for (const entry of await files.list(folder)) {
    if (entry.isDirectory || !entry.name.endsWith(MAP_EXTENSION)) continue;
    const path = `${folder}/${entry.name}`;
    try {
      const id = entry.name.slice(0, -MAP_EXTENSION.length);
      if (!isMapId(id)) throw new MapShapeError(`the file name is not a map id`);
      const oversized = files.oversized(entry, path, "map");
      if (oversized) throw oversized;
      const metadata = checkMetadata(await readHead(files, path), "metadata");
      if (metadata.id !== id) throw new MapShapeError(`the file holds map ${metadata.id}, not ${id}`);
      listing.items.push({ id, name: metadata.name });
    } catch (error) {
      console.error("Failed to load map " + entry.name + ":", error);
      listing.skipped.push(skippedFile(files.shown(path), error));
    }
  }
  return listing;
}

/** The checked map of that id, or null when its file is missing; a damaged file fails with its name and reason. */
export async function readMap(fabulaPath: string, mapId: string): Promise<CheckedMap | null> {
  const path = mapFilePath(fabulaPath, mapId);
  return inDocumentTurn(path, () => readMapFile(fabulaPath, mapId));
}

/** As `readMap`, for a caller that already holds the file's turn. */
export async function readMapFile(fabulaPath: string, mapId: string): Promise<CheckedMap | null> {
  const path = mapFilePath(fabulaPath, mapId);
  if (!isDesktop()) {
    console.warn(DESKTOP_ONLY);
    return null;
  }
  const files = filesOf(fabulaPath);
  try {
    if (!(await files.exists(path))) return null;
    const map = checkMapDocument(JSON.parse(await files.readText(path, "map")));
    if (map.metadata.id !== mapId) throw new MapShapeError(`it holds map ${map.metadata.id}`);
    return map;
  } catch (error) {
    throw new UnreadableFileError(files.shown(path), error);
  }
}

/** Writes the document to its map's file (replacing it); `updatedAt` becomes now first. */
export async function writeMap(fabulaPath: string, document: MapDocument): Promise<void> {
  const path = mapFilePath(fabulaPath, document.metadata.id);
  if (!isDesktop()) {
    console.warn(DESKTOP_ONLY);
    return;
  }
  document.metadata.updatedAt = nowStamp();
  const text = formatMapDocument(document);
  await inDocumentTurn(path, () => writeMapText(fabulaPath, document.metadata.id, text));
}

/** The map's file and the files it is in, its folder made; null outside the desktop host. */
async function writableMapFile(
  fabulaPath: string,
  mapId: string,
): Promise<{ files: WorkspaceFiles; path: string } | null> {
  const path = mapFilePath(fabulaPath, mapId);
  if (!isDesktop()) {
    console.warn(DESKTOP_ONLY);
    return null;
  }
  const files = filesOf(fabulaPath);
  await files.mkdir(mapsFolderPath(fabulaPath));
  return { files, path };
}

/** Writes a map's text whole to its file, for a caller that holds the file's turn. */
export async function writeMapText(fabulaPath: string, mapId: string, text: string): Promise<void> {
  const file = await writableMapFile(fabulaPath, mapId);
  await file?.files.writeText(file.path, text, "map");
}

/**
 * Writes a map's text, taken part by part as each is written, whole to its
 * file (or not at all), for a caller that holds the file's turn.
 */
export async function writeMapParts(fabulaPath: string, mapId: string, text: PartedText): Promise<void> {
  const file = await writableMapFile(fabulaPath, mapId);
  await file?.files.writeTextParts(file.path, text, "map");
}

export async function deleteMapFile(fabulaPath: string, mapId: string): Promise<void> {
  const path = mapFilePath(fabulaPath, mapId);
  if (!isDesktop()) {
    console.warn(DESKTOP_ONLY);
    return;
  }
  await inDocumentTurn(path, async () => {
    const files = filesOf(fabulaPath);
    if (await files.exists(path)) await files.remove(path);
  });
}
