// Reading the kind folders of a pack, the same way on both back-ends: a kind
// folder is read all or nothing, and the file that stopped it is named (on
// the console and in the pack's `unread` list, which the screens show) and
// left untouched on disk.
import { parseObjectDocument } from "./documentFormat";
import { FILE_BOUNDS } from "./fileBounds";
import { FileTooLargeError } from "./fileRefusals";
import { INDEX_KEYS, PACK_FOLDERS } from "./kinds";
import type { ContentPack, ContentPackManifest, PackIndex, PackRecord, UnreadKind } from "./records";
import { skippedFile } from "./skippedFiles";

export interface PackFileEntry {
  name: string;
  /** Bytes, when the listing tells them. */
  size?: number;
}

/** How a back-end reaches the files of one pack. */
export interface PackFolderReader {
  /** The pack folder as the user is shown it ("localfrag/Core"). */
  label: string;
  /** Files ending in ".json" in the kind folder, in listing order; null when the folder does not exist. */
  listJson(kindFolder: string): Promise<PackFileEntry[] | null>;
  /** A record file's text; one larger than a record may be is refused before it is read. */
  readText(kindFolder: string, fileName: string): Promise<string>;
}

export interface KindFolderRead {
  records: PackRecord[];
  /** Why none of the kind's records are loaded, with the file that stopped them; null when all were read. */
  unread: UnreadKind | null;
}

/** One kind folder's records, or none when the folder is missing or anything in it cannot be read. */
export async function readKindFolder(
  reader: PackFolderReader,
  kindFolder: string,
  packKey: string,
): Promise<KindFolderRead> {
  const fail = (file: string, failure: unknown): KindFolderRead => {
    const unread: UnreadKind = { packKey, ...skippedFile(`${reader.label}/${file}`, failure) };
    console.error(
      `Fragmentum ${reader.label}: no ${kindFolder} records are loaded, because ${unread.file} cannot be read (the file is left as it is):`,
      unread.reason,
    );
    return { records: [], unread };
  };
  let entries: PackFileEntry[] | null;
  try {
    entries = await reader.listJson(kindFolder);
  } catch (error) {
    return fail(kindFolder, error);
  }
  if (entries === null) return { records: [], unread: null };
  const records: PackRecord[] = [];
  for (const { name, size } of entries) {
    const file = `${kindFolder}/${name}`;
    try {
      if (size !== undefined && size > FILE_BOUNDS.record.maxBytes) {
        throw new FileTooLargeError(`${reader.label}/${file}`, size, "record");
      }
      records.push(parseObjectDocument(await reader.readText(kindFolder, name), "it") as PackRecord);
    } catch (error) {
      return fail(file, error);
    }
  }
  return { records, unread: null };
}

export async function readPack(reader: PackFolderReader, manifest: ContentPackManifest): Promise<ContentPack> {
  const pack: Record<string, unknown> = { manifest };
  const unread: UnreadKind[] = [];
  for (const { folder, packKey } of PACK_FOLDERS) {
    const read = await readKindFolder(reader, folder, packKey);
    pack[packKey] = read.records;
    if (read.unread) unread.push(read.unread);
  }
  if (unread.length > 0) pack.unread = unread;
  return pack as unknown as ContentPack;
}

export async function readIndex(reader: PackFolderReader): Promise<PackIndex> {
  const index: Record<string, unknown> = {};
  const unread: UnreadKind[] = [];
  for (const key of INDEX_KEYS) {
    const read = await readKindFolder(reader, key, key);
    index[key] = read.records;
    if (read.unread) unread.push(read.unread);
  }
  if (unread.length > 0) index.unread = unread;
  return index as unknown as PackIndex;
}

export function emptyIndex(): PackIndex {
  return { tags: [], dictionary: [], gambits: [], virtutes: [], artes: [], modules: [], vivora: [] };
}
