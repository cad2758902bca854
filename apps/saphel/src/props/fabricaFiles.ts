// Prop files in the workspace's "fabricae" folder, through the host's file
// plugin, kept inside the workspace folder and bounded in size; outside the
// desktop host props are not kept. Operations on one folder run one after
// another, so two saves never race for a file name.
import { isDesktop } from "../host/isDesktop";
import { formatDocument } from "../workspace/documentFormat";
import { inDocumentTurn } from "../frame/documents/documentLifecycle";
import { skippedFile, UnreadableFileError, type Listing } from "../workspace/skippedFiles";
import { workspaceFiles, type WorkspaceFiles } from "../workspace/workspaceFiles";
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

async function fabricaEntries(files: WorkspaceFiles, folder: string): Promise<string[]> {
  return (await files.list(folder))
    .filter((entry) => !entry.isDirectory && entry.name.endsWith(FABRICA_EXTENSION))
    .map((entry) => entry.name);
}

/** The id of the prop a file holds, or null when it is no readable prop file of this version. */
async function heldId(files: WorkspaceFiles, path: string): Promise<string | null> {
  try {
    const document: unknown = JSON.parse(await files.readText(path, "fabrica"));
    if (typeof document !== "object" || document === null) return null;
    const { version, fabrica } = document as { version?: unknown; fabrica?: { id?: unknown } };
    if (version !== FABRICA_DOCUMENT_VERSION || typeof fabrica !== "object" || fabrica === null) return null;
    return typeof fabrica.id === "string" ? fabrica.id : null;
  } catch {
    return null;
  }
}

/**
 * Every prop in the folder, newest `updatedAt` first, and the prop files
 * that could not be read (too large, damaged, leading out of the
 * workspace), each named with the reason. Files of another version are
 * left out without a word.
 */
export async function loadFabricaFiles(workspacePath: string): Promise<Listing<FabricaRecord>> {
  if (!isDesktop()) {
    console.warn("Fabrica persistence needs the desktop app: no props are listed");
    return { items: [], skipped: [] };
  }
  const folder = fabricaeFolderPath(workspacePath);
  // A folder that cannot be made or read fails the listing: the caller shows why.
  const files = workspaceFiles(workspacePath);
  // A listing waits for the writes before it: a prop just saved is listed as saved.
  return inFolder(folder, async () => {
    if (!(await files.exists(folder))) {
      await files.mkdir(folder);
      return { items: [], skipped: [] };
    }
    const records: FabricaRecord[] = [];
    const skipped: Listing<FabricaRecord>["skipped"] = [];
    for (const entry of await files.list(folder)) {
      if (entry.isDirectory || !entry.name.endsWith(FABRICA_EXTENSION)) continue;
      const path = `${folder}/${entry.name}`;
      try {
        const oversized = files.oversized(entry, path, "fabrica");
        if (oversized) throw oversized;
        const record = parseFabricaDocument(await files.readText(path, "fabrica"));
        if (record) records.push(record);
      } catch (error) {
        console.warn(`Failed to load fabrica ${entry.name}:`, error);
        skipped.push(skippedFile(files.shown(path), error));
      }
    }
    return { items: records.sort((a, b) => b.updatedAt - a.updatedAt), skipped };
  });
}

/** The prop of this id is in no file of the workspace's props folder. */
export class FabricaGoneError extends Error {
  constructor(id: string) {
    super(`No file of the fabrica ${id} is in the fabricae folder`);
    this.name = "FabricaGoneError";
  }
}

/**
 * The prop of this id as its file holds it now. A file named for the id that
 * cannot be read, or that holds a damaged prop, fails with an
 * `UnreadableFileError` naming it; no file holding the id fails with a
 * `FabricaGoneError`.
 */
export async function readFabricaFile(workspacePath: string, id: string): Promise<FabricaRecord> {
  if (!isDesktop()) throw new Error(DESKTOP_ONLY);
  requireFabricaId(id);
  const folder = fabricaeFolderPath(workspacePath);
  const files = workspaceFiles(workspacePath);
  return inFolder(folder, async () => {
    if (!(await files.exists(folder))) throw new FabricaGoneError(id);
    for (const name of await fabricaEntries(files, folder)) {
      if (!mayHoldFabrica(name, id)) continue;
      const path = `${folder}/${name}`;
      let record: FabricaRecord | null;
      try {
        const text = await files.readText(path, "fabrica");
        const owner = (JSON.parse(text) as { fabrica?: { id?: unknown } } | null)?.fabrica?.id;
        // A file under this id's name that holds another prop is not this prop's.
        if (owner !== undefined && owner !== id) continue;
        record = parseFabricaDocument(text);
      } catch (error) {
        throw new UnreadableFileError(files.shown(path), error);
      }
      if (!record)
        throw new UnreadableFileError(files.shown(path), new Error("it is a fabrica file of another version"));
      return record;
    }
    throw new FabricaGoneError(id);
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
    const files = workspaceFiles(workspacePath);
    await files.mkdir(folder);
    record.updatedAt = Date.now();
    const document: FabricaDocument = { version: FABRICA_DOCUMENT_VERSION, fabrica: record };
    checkFabricaRecord(record);
    const text = formatDocument(document);

    // Only files named after this id can hold it, so only those are read.
    const owners = new Map<string, string | null>();
    for (const name of await fabricaEntries(files, folder)) {
      if (mayHoldFabrica(name, id)) owners.set(name, await heldId(files, `${folder}/${name}`));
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
    await files.writeText(path, text, "fabrica");
    if (previous !== undefined && previous !== target) {
      try {
        await files.remove(`${folder}/${previous}`);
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
      const files = workspaceFiles(workspacePath);
      const names = await fabricaEntries(files, folder);
      // Its own file names first: then the rest, for a file renamed by hand.
      const ordered = [
        ...names.filter((n) => mayHoldFabrica(n, fabricaId)),
        ...names.filter((n) => !mayHoldFabrica(n, fabricaId)),
      ];
      for (const name of ordered) {
        if ((await heldId(files, `${folder}/${name}`)) !== fabricaId) continue;
        const path = `${folder}/${name}`;
        await files.remove(path);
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
