// Campaign files: one per campaign in <workspace>/fabulae, named from the
// campaign id. Kept on the host back-end only; in a browser they are
// neither read nor written.
import { isDesktop } from "../host/isDesktop";
import { formatDocument, parseObjectDocument } from "./documentFormat";
import { hostRemoveFile, join } from "./hostBackend";
import { requireSegment } from "./safeNames";
import { skippedFile, type Listing } from "./skippedFiles";
import { workspaceFiles } from "./workspaceFiles";

export interface FabulaFile {
  id: string;
  [field: string]: unknown;
}

/** A campaign file as read: its path inside the workspace ("fabulae/x.json") and its content. */
export interface FabulaFileEntry {
  file: string;
  fabula: FabulaFile;
}

/** The part of the id after its first ":" (up to a second one), or the whole id, then ".json". */
export function fabulaFileName(id: string): string {
  const parts = id.split(":");
  const base = parts.length > 1 ? parts[1] : id;
  return `${requireSegment(base, "campaign file name")}.json`;
}

/**
 * The campaign files of the workspace, in listing order, and the files that
 * could not be read (too large, not JSON, leading out of the workspace),
 * each named with the reason. A folder that cannot be made or listed gives
 * no campaigns and is itself named.
 */
export async function loadFabulaFiles(root: string): Promise<Listing<FabulaFileEntry>> {
  const listing: Listing<FabulaFileEntry> = { items: [], skipped: [] };
  if (!isDesktop()) return listing;
  const files = workspaceFiles(root);
  const folder = join(root, "fabulae");
  try {
    if (!(await files.exists(folder))) {
      await files.mkdir(folder);
      return listing;
    }
    for (const entry of await files.list(folder)) {
      if (!entry.name.endsWith(".json")) continue;
      const path = join(folder, entry.name);
      try {
        const oversized = files.oversized(entry, path, "campaign");
        if (oversized) throw oversized;
        const fabula = parseObjectDocument(await files.readText(path, "campaign"), "it") as FabulaFile;
        listing.items.push({ file: files.shown(path), fabula });
      } catch (error) {
        console.warn(`Skipped the campaign file ${files.shown(path)}:`, error);
        listing.skipped.push(skippedFile(files.shown(path), error));
      }
    }
    return listing;
  } catch (error) {
    console.warn("Could not list the campaign files:", error);
    return { items: [], skipped: [skippedFile("fabulae", error)] };
  }
}

export async function saveFabulaFile(root: string, fabula: FabulaFile): Promise<void> {
  const fileName = fabulaFileName(fabula.id);
  if (!isDesktop()) return;
  const files = workspaceFiles(root);
  const folder = join(root, "fabulae");
  await files.mkdir(folder);
  await files.writeText(join(folder, fileName), formatDocument(fabula), "campaign");
}

/** Removes a campaign's file; one already gone is no failure, one that could not be removed is. */
export async function deleteFabulaFile(root: string, fabulaId: string): Promise<void> {
  const fileName = fabulaFileName(fabulaId);
  if (!isDesktop()) return;
  await hostRemoveFile(root, join(root, "fabulae", fileName));
}
