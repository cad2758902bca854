// The persona files of the workspace: <workspace>/personae/<personaId>.per.
// Every id is checked before a file is named from it, so that an id from a
// file, a party or a drag ("local-player:../../x") never reaches a path.
import { useSettingsStore } from "../../frame/settings/useSettingsStore";
import { isDesktop } from "../../host/isDesktop";
import { hostRemoveFile, join } from "../../workspace/hostBackend";
import { skippedFile, UnreadableFileError, type Listing } from "../../workspace/skippedFiles";
import { workspaceFiles, type WorkspaceFiles } from "../../workspace/workspaceFiles";
import { PERSONA_EXTENSION, PERSONA_FILE_VERSION, readPersonaDocument, serializePersona } from "./personaDocument";
import {
  InvalidPersonaIdError,
  isPersonaUuid,
  personaKey,
  personaUuidOf,
  requirePersonaUuid,
  type PersonaRecord,
} from "./personaRecord";
import { personaFromJson } from "./personaShape";

export const PERSONAE_FOLDER = "personae";
export const NO_WORKSPACE_OPEN = "No workspace open";

function workspacePath(): string | null {
  const path = useSettingsStore.getState().workspacePath;
  return typeof path === "string" && path !== "" ? path : null;
}

const personaeFolder = (root: string) => join(root, PERSONAE_FOLDER);
const fileNameOf = (uuid: string) => `${uuid}${PERSONA_EXTENSION}`;

/**
 * The persona of a file's text, checked against the file's name: its
 * `personaId` must be the name's UUID, its `playerId` a player id, and its
 * `id` (made from the two when missing) their key.
 */
function personaOfFile(text: string, uuid: string): PersonaRecord {
  const record = personaFromJson(readPersonaDocument(text).persona);
  if (record.personaId !== uuid)
    throw new Error(`its personaId ${JSON.stringify(record.personaId)} is not its file name`);
  if (record.playerId === "" || record.playerId.includes(":")) {
    throw new Error(`its playerId ${JSON.stringify(record.playerId)} is not a player id`);
  }
  const key = personaKey(record.playerId, record.personaId);
  if (record.id === "") record.id = key;
  else if (record.id !== key) throw new Error(`its id ${JSON.stringify(record.id)} is not ${JSON.stringify(key)}`);
  return record;
}

/**
 * Every readable persona file of the workspace whose persona belongs to the
 * player (all of them without a player id), in listing order, and the files
 * that could not be read (too large, damaged, mismatched or leading out of
 * the workspace), each named with the reason. Without a workspace, or
 * outside the desktop host, there are none; a personae folder that cannot
 * be made or listed is a failure.
 */
export async function listPersonaFiles(playerId?: string): Promise<Listing<PersonaRecord>> {
  const listing: Listing<PersonaRecord> = { items: [], skipped: [] };
  const root = workspacePath();
  if (root === null || !isDesktop()) return listing;
  const files = workspaceFiles(root);
  const folder = personaeFolder(root);
  await files.mkdir(folder);
  for (const entry of await files.list(folder)) {
    if (!entry.name.endsWith(PERSONA_EXTENSION) || entry.isDirectory) continue;
    const uuid = entry.name.slice(0, -PERSONA_EXTENSION.length);
    const path = join(folder, entry.name);
    try {
      if (!isPersonaUuid(uuid)) throw new Error("its name is not a persona id");
      const oversized = files.oversized(entry, path, "persona");
      if (oversized) throw oversized;
      const record = personaOfFile(await files.readText(path, "persona"), uuid);
      if (playerId === undefined || record.playerId === playerId) listing.items.push(record);
    } catch (error) {
      console.warn(`Skipped the persona file ${files.shown(path)}:`, error instanceof Error ? error.message : error);
      listing.skipped.push(skippedFile(files.shown(path), error));
    }
  }
  return listing;
}

/** Names the file of a full id's persona, for the turns its reads and writes take. */
export function personaFileIdentity(fullId: string): string {
  return join(personaeFolder(workspacePath() ?? ""), fileNameOf(personaUuidOf(fullId) ?? fullId));
}

/**
 * The persona of a full id's file, or null when there is none to read (no
 * workspace, an invalid id, no such file). A file that exists but cannot be
 * read fails with an `UnreadableFileError` naming it.
 */
export async function readPersonaFile(fullId: string): Promise<PersonaRecord | null> {
  const root = workspacePath();
  const uuid = personaUuidOf(fullId);
  if (root === null || uuid === null) return null;
  const files = workspaceFiles(root);
  const path = join(personaeFolder(root), fileNameOf(uuid));
  try {
    if (!(await files.exists(path))) return null;
    return personaOfFile(await files.readText(path, "persona"), uuid);
  } catch (error) {
    throw new UnreadableFileError(files.shown(path), error);
  }
}

/** A file of another version is never replaced by this version's document. */
async function refuseOtherVersion(files: WorkspaceFiles, path: string, fileName: string): Promise<void> {
  if (!(await files.exists(path))) return;
  let version: unknown;
  try {
    version = readPersonaDocument(await files.readText(path, "persona")).version;
  } catch {
    return; // a damaged file may be replaced by the persona it should hold
  }
  if (version !== undefined && version !== PERSONA_FILE_VERSION) {
    throw new Error(
      `${PERSONAE_FOLDER}/${fileName} is a .per file of version ${String(version)}, which this version cannot write; it was left as it is`,
    );
  }
}

/** Writes the record's document to its file, replacing an earlier one of this version. */
export async function writePersonaFile(record: PersonaRecord): Promise<void> {
  const root = workspacePath();
  if (root === null) throw new Error(NO_WORKSPACE_OPEN);
  if (!isPersonaUuid(record.personaId) || record.id !== personaKey(record.playerId, record.personaId)) {
    throw new InvalidPersonaIdError(record.id);
  }
  const files = workspaceFiles(root);
  const folder = personaeFolder(root);
  const fileName = fileNameOf(record.personaId);
  await files.mkdir(folder);
  await refuseOtherVersion(files, join(folder, fileName), fileName);
  await files.writeText(join(folder, fileName), serializePersona(record), "persona");
}

/** Saves a copy of the record stamped with the time now and gives that copy; the record given is not changed. */
export async function savePersonaFile(record: PersonaRecord): Promise<PersonaRecord> {
  const stamped = { ...record, updatedAt: new Date().toISOString() };
  await writePersonaFile(stamped);
  return stamped;
}

/** Removes a persona's file. A file already gone is no failure; one that could not be removed is. */
export async function deletePersonaFile(fullId: string): Promise<void> {
  const root = workspacePath();
  if (root === null) return;
  const uuid = requirePersonaUuid(fullId);
  await hostRemoveFile(root, join(personaeFolder(root), fileNameOf(uuid)));
}
