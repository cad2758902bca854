// Reading the kind folders of a pack, the same way on both back-ends: a kind
// folder is read all or nothing, and a bad file is named on the console and
// left untouched on disk.
import { parseObjectDocument } from "./documentFormat";
import { INDEX_KEYS, PACK_FOLDERS } from "./kinds";
import type { ContentPack, ContentPackManifest, PackIndex, PackRecord } from "./records";

/** How a back-end reaches the files of one pack. */
export interface PackFolderReader {
  /** Names ending in ".json" in the kind folder, in listing order; null when the folder does not exist. */
  listJson(kindFolder: string): Promise<string[] | null>;
  readText(kindFolder: string, fileName: string): Promise<string>;
}

function describe(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** One kind folder's records, or [] when the folder is missing or anything in it cannot be read. */
export async function readKindFolder(
  reader: PackFolderReader,
  packLabel: string,
  kindFolder: string,
): Promise<PackRecord[]> {
  let names: string[] | null;
  try {
    names = await reader.listJson(kindFolder);
  } catch (error) {
    console.error(
      `Fragmentum "${packLabel}": could not list ${kindFolder}; none of its records are loaded:`,
      describe(error),
    );
    return [];
  }
  if (names === null) return [];
  const records: PackRecord[] = [];
  for (const name of names) {
    try {
      const record = parseObjectDocument(await reader.readText(kindFolder, name), `${kindFolder}/${name}`);
      records.push(record as PackRecord);
    } catch (error) {
      console.error(
        `Fragmentum "${packLabel}": ${kindFolder}/${name} is unreadable or not a valid record, so no ${kindFolder} records are loaded (the file is left as it is):`,
        describe(error),
      );
      return [];
    }
  }
  return records;
}

export async function readPack(
  reader: PackFolderReader,
  packLabel: string,
  manifest: ContentPackManifest,
): Promise<ContentPack> {
  const pack: Record<string, unknown> = { manifest };
  for (const { folder, packKey } of PACK_FOLDERS) pack[packKey] = await readKindFolder(reader, packLabel, folder);
  return pack as unknown as ContentPack;
}

export async function readIndex(reader: PackFolderReader, packLabel: string): Promise<PackIndex> {
  const index: Record<string, unknown> = {};
  for (const key of INDEX_KEYS) index[key] = await readKindFolder(reader, packLabel, key);
  return index as unknown as PackIndex;
}

export function emptyIndex(): PackIndex {
  return { tags: [], dictionary: [], gambits: [], virtutes: [], artes: [], modules: [], vivora: [] };
}
