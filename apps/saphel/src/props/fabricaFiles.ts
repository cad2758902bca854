// Prop files in the workspace's "fabricae" folder, through the host's file
// plugin; outside the desktop host props are not kept. Operations on one
// folder run one after another, so two saves never race for a file name.
import { isDesktop } from "../host/isDesktop";
import { loadFs } from "../host/plugins";
import { formatDocument } from "../workspace/documentFormat";
import { inDocumentTurn } from "../frame/documents/documentLifecycle";
import { isFabricaId, newFabricaId, requireFabricaId } from "./fabricaIds";
import {
  FABRICA_EXTENSION,
  fabricaFileName,
  fabricaLongFileName,
  fabricaeFolderPath,
  mayHoldFabrica,
} from "./fabricaFileNames";
import { FABRICA_DOCUMENT_VERSION, type FabricaDocument, type FabricaRecord } from "./fabricaRecord";
import { checkFabricaRecord, parseFabricaDocument } from "./fabricaShape";

export const DESKTOP_ONLY = "Fabrica persistence requires the desktop app";

/** Listings, writes and removals of the props folder run in turn with every other read and write of it. */
const inFolder = inDocumentTurn;

type Fs = Awaited<ReturnType<typeof loadFs>>;

async function fabricaEntries(fs: Fs, folder: string): Promise<string[]> {
  return (await fs.readDir(folder))
    .filter((entry) => !entry.isDirectory && entry.name.endsWith(FABRICA_EXTENSION))
    .map((entry) => entry.name);
}

/** The id of the prop a file holds, or null when it is no readable prop file of this version. */
async function heldId(fs: Fs, path: string): Promise<string | null> {
  try {
    const document: unknown = JSON.parse(await fs.readTextFile(path));
    if (typeof document !== "object" || document === null) return null;
    const { version, fabrica } = document as { version?: unknown; fabrica?: { id?: unknown } };
    if (version !== FABRICA_DOCUMENT_VERSION || typeof fabrica !== "object" || fabrica === null) return null;
    return typeof fabrica.id === "string" ? fabrica.id : null;
  } catch {
    return null;
  }
}

/** Every prop in the folder, newest `updatedAt` first; damaged files are skipped with a warning. */
export async function loadFabricaFiles(workspacePath: string): Promise<FabricaRecord[]> {
  if (!isDesktop()) {
    console.warn("Fabrica persistence needs the desktop app: no props are listed");
    return [];
  }
  const folder = fabricaeFolderPath(workspacePath);
  // A folder that cannot be made or read fails the listing: the caller shows why.
  // A listing waits for the writes before it: a prop just saved is listed as saved.
  return inFolder(folder, async () => {
    const fs = await loadFs();
    if (!(await fs.exists(folder))) {
      await fs.mkdir(folder, { recursive: true });
      return [];
    }
    const records: FabricaRecord[] = [];
    for (const name of await fabricaEntries(fs, folder)) {
      try {
        const record = parseFabricaDocument(await fs.readTextFile(`${folder}/${name}`));
        if (record) records.push(record);
      } catch (error) {
        console.warn(`Failed to load fabrica ${name}:`, error);
      }
    }
    return records.sort((a, b) => b.updatedAt - a.updatedAt);
  });
}

/**
 * Writes the prop's file and returns its path. The record's `updatedAt` is
 * set to now on the caller's record itself. The prop's earlier file (under
 * an older name) is removed once the new one is written. A file that holds
 * another prop, or that cannot be read as one, is never written over.
 */
export async function saveFabricaFile(workspacePath: string, record: FabricaRecord): Promise<string> {
  if (!isDesktop()) throw new Error(DESKTOP_ONLY);
  const id = requireFabricaId(record.id);
  const folder = fabricaeFolderPath(workspacePath);
  return inFolder(folder, async () => {
    const fs = await loadFs();
    await fs.mkdir(folder, { recursive: true });
    record.updatedAt = Date.now();
    const document: FabricaDocument = { version: FABRICA_DOCUMENT_VERSION, fabrica: record };
    checkFabricaRecord(record);
    const text = formatDocument(document);

    // Only files named after this id can hold it, so only those are read.
    const owners = new Map<string, string | null>();
    for (const name of await fabricaEntries(fs, folder)) {
      if (mayHoldFabrica(name, id)) owners.set(name, await heldId(fs, `${folder}/${name}`));
    }
    const previous = [...owners].find(([, owner]) => owner === id)?.[0];
    const isFree = (name: string) => !owners.has(name) || owners.get(name) === id;
    const candidates = [fabricaFileName(record.name, id), fabricaLongFileName(record.name, id)];
    const target = candidates.find(isFree);
    if (!target) {
      throw new Error(
        `Cannot save "${record.name}": the file ${candidates[1]} in ${folder} holds another fabrica or cannot be read`,
      );
    }
    const path = `${folder}/${target}`;
    await fs.writeTextFile(path, text);
    if (previous !== undefined && previous !== target) {
      try {
        await fs.remove(`${folder}/${previous}`);
      } catch (error) {
        console.warn(`Failed to remove the earlier file ${previous} of fabrica ${id}:`, error);
      }
    }
    console.log(`Saved fabrica to ${path}`);
    return path;
  });
}

/** Removes the file of the prop with this id; true when one was removed. */
export async function deleteFabricaFile(workspacePath: string, fabricaId: string): Promise<boolean> {
  if (!isDesktop() || !isFabricaId(fabricaId)) return false;
  const folder = fabricaeFolderPath(workspacePath);
  return inFolder(folder, async () => {
    try {
      const fs = await loadFs();
      const names = await fabricaEntries(fs, folder);
      // Its own file names first: then the rest, for a file renamed by hand.
      const ordered = [
        ...names.filter((n) => mayHoldFabrica(n, fabricaId)),
        ...names.filter((n) => !mayHoldFabrica(n, fabricaId)),
      ];
      for (const name of ordered) {
        if ((await heldId(fs, `${folder}/${name}`)) !== fabricaId) continue;
        const path = `${folder}/${name}`;
        await fs.remove(path);
        console.log(`Deleted fabrica: ${path}`);
        return true;
      }
      return false;
    } catch (error) {
      console.warn("Failed to delete fabrica:", error);
      return false;
    }
  });
}

/** Saves a copy of the prop under a new id and the name "<name> (Copy)", and returns the copy. */
export async function duplicateFabricaFile(workspacePath: string, record: FabricaRecord): Promise<FabricaRecord> {
  const now = Date.now();
  const copy: FabricaRecord = {
    ...structuredClone(record),
    id: newFabricaId(now),
    name: `${record.name} (Copy)`,
    createdAt: now,
    updatedAt: now,
  };
  await saveFabricaFile(workspacePath, copy);
  return copy;
}
