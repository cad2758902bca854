// Campaign files: one per campaign in <workspace>/fabulae, named from the
// campaign id. Kept on the host back-end only; in a browser they are
// neither read nor written.
import { isDesktop } from "../host/isDesktop";
import { loadFs } from "../host/plugins";
import { parseObjectDocument } from "./documentFormat";
import { hostRemoveFile, hostWriteDocument, join } from "./hostBackend";
import { requireSegment } from "./safeNames";

export interface FabulaFile {
  id: string;
  [field: string]: unknown;
}

/** The part of the id after its first ":" (up to a second one), or the whole id, then ".json". */
export function fabulaFileName(id: string): string {
  const parts = id.split(":");
  const base = parts.length > 1 ? parts[1] : id;
  return `${requireSegment(base, "campaign file name")}.json`;
}

export async function loadFabulaFiles(root: string): Promise<FabulaFile[]> {
  if (!isDesktop()) return [];
  const folder = join(root, "fabulae");
  try {
    const fs = await loadFs();
    if (!(await fs.exists(folder))) {
      await fs.mkdir(folder, { recursive: true });
      return [];
    }
    const fabulae: FabulaFile[] = [];
    for (const entry of await fs.readDir(folder)) {
      if (!entry.name.endsWith(".json")) continue;
      try {
        fabulae.push(parseObjectDocument(await fs.readTextFile(join(folder, entry.name)), entry.name) as FabulaFile);
      } catch (error) {
        console.warn(`Skipped the campaign file fabulae/${entry.name}: unreadable or not valid JSON:`, error);
      }
    }
    return fabulae;
  } catch {
    return [];
  }
}

export async function saveFabulaFile(root: string, fabula: FabulaFile): Promise<void> {
  const fileName = fabulaFileName(fabula.id);
  if (!isDesktop()) return;
  await hostWriteDocument(join(root, "fabulae"), fileName, fabula);
}

/** Removes a campaign's file; one already gone is no failure, one that could not be removed is. */
export async function deleteFabulaFile(root: string, fabulaId: string): Promise<void> {
  const fileName = fabulaFileName(fabulaId);
  if (!isDesktop()) return;
  await hostRemoveFile(join(root, "fabulae", fileName));
}
