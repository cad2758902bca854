// The workspace on the browser back-end: a directory handle chosen through
// the web view's directory picker; files written through writable streams.
import type { WorkspaceDirHandle, WorkspaceFileHandle } from "./dirHandle";
import { formatDocument, parseObjectDocument } from "./documentFormat";
import { FILE_BOUNDS, utf8LengthOver, type BoundedKind } from "./fileBounds";
import { FileTooLargeError } from "./fileRefusals";
import { NEW_PACK_FOLDERS, WORKSPACE_FOLDERS } from "./kinds";
import type { PackFolderReader } from "./packReader";
import type { ContentPackDescriptor, ContentPackManifest, PackSource } from "./records";
import { skippedFile, type Listing } from "./skippedFiles";

type PickerWindow = Window & {
  showDirectoryPicker?: (options?: { mode?: "read" | "readwrite" }) => Promise<WorkspaceDirHandle>;
};

function pickerWindow(): PickerWindow | null {
  return typeof window === "undefined" ? null : (window as PickerWindow);
}

export function hasFolderAccess(): boolean {
  return typeof pickerWindow()?.showDirectoryPicker === "function";
}

function isNamed(error: unknown, name: string): boolean {
  return typeof error === "object" && error !== null && (error as { name?: unknown }).name === name;
}

/** The chosen folder, or null when the user cancelled. Other failures propagate. */
export async function browserPickFolder(): Promise<WorkspaceDirHandle | null> {
  const picker = pickerWindow()?.showDirectoryPicker;
  if (!picker) return null;
  try {
    return await picker.call(window, { mode: "readwrite" });
  } catch (error) {
    if (isNamed(error, "AbortError")) return null;
    throw error;
  }
}

/** A child folder, or null when there is none. */
export async function existingChild(dir: WorkspaceDirHandle, name: string): Promise<WorkspaceDirHandle | null> {
  try {
    return await dir.getDirectoryHandle(name);
  } catch (error) {
    if (isNamed(error, "NotFoundError")) return null;
    throw error;
  }
}

export async function browserEnsureWorkspaceFolders(root: WorkspaceDirHandle): Promise<void> {
  for (const folder of WORKSPACE_FOLDERS) {
    try {
      await root.getDirectoryHandle(folder, { create: true });
    } catch {
      // A later operation on the missing folder meets its own failure.
    }
  }
}

/** A file's text; one larger than its kind may be is refused (as `shown`) before it is read. */
async function readFileText(dir: WorkspaceDirHandle, name: string, kind: BoundedKind, shown: string): Promise<string> {
  const file = await (await dir.getFileHandle(name)).getFile();
  if (file.size > FILE_BOUNDS[kind].maxBytes) throw new FileTooLargeError(shown, file.size, kind);
  return new TextDecoder("utf-8", { fatal: true }).decode(await file.arrayBuffer());
}

/** Writes a whole document: create or truncate, write through a writable stream, close. */
export async function browserWriteDocument(
  dir: WorkspaceDirHandle,
  name: string,
  value: unknown,
  kind: BoundedKind,
  shown: string,
): Promise<void> {
  const text = formatDocument(value);
  const over = utf8LengthOver(text, FILE_BOUNDS[kind].maxBytes);
  if (over !== null) throw new FileTooLargeError(shown, over, kind, true);
  const fileHandle: WorkspaceFileHandle = await dir.getFileHandle(name, { create: true });
  const writable = await fileHandle.createWritable();
  try {
    await writable.write(text);
  } catch (error) {
    await writable.abort?.(error).catch(() => {});
    throw error;
  }
  await writable.close();
}

export async function browserScanPackFolder(
  folder: WorkspaceDirHandle,
  source: PackSource,
): Promise<Listing<ContentPackDescriptor>> {
  const packs: ContentPackDescriptor[] = [];
  const skipped: Listing<ContentPackDescriptor>["skipped"] = [];
  const folderName = source === "local" ? "localfrag" : "frag";
  try {
    for await (const entry of folder.values()) {
      if (entry.kind !== "directory") continue;
      const shown = `${folderName}/${entry.name}/manifest.json`;
      try {
        const manifest = parseObjectDocument(await readFileText(entry, "manifest.json", "manifest", shown), "it");
        packs.push({
          path: entry.name,
          name: entry.name,
          manifest: manifest as ContentPackManifest,
          handle: entry,
          source,
        });
      } catch (error) {
        if (!isNamed(error, "NotFoundError")) {
          console.warn(`Skipped the fragmentum folder "${entry.name}":`, error);
          skipped.push(skippedFile(shown, error));
        }
      }
    }
  } catch {
    // A listing that breaks off gives the packs collected until then.
  }
  return { items: packs, skipped };
}

/** The reader of a pack folder, shown to the user as `label` ("localfrag/Core"). */
export function browserPackReader(pack: WorkspaceDirHandle, label: string): PackFolderReader {
  return {
    label,
    async listJson(kindFolder) {
      const folder = await existingChild(pack, kindFolder);
      if (!folder) return null;
      const names: { name: string }[] = [];
      for await (const entry of folder.values()) {
        if (entry.kind === "file" && entry.name.endsWith(".json")) names.push({ name: entry.name });
      }
      return names;
    },
    async readText(kindFolder, fileName) {
      const folder = await pack.getDirectoryHandle(kindFolder);
      return readFileText(folder, fileName, "record", `${label}/${kindFolder}/${fileName}`);
    },
  };
}

export async function browserCreatePackFolder(
  root: WorkspaceDirHandle,
  name: string,
  manifest: ContentPackManifest,
): Promise<ContentPackDescriptor> {
  const packsFolder = await root.getDirectoryHandle("localfrag", { create: true });
  if (await existingChild(packsFolder, name)) throw new Error(`A fragmentum folder named "${name}" already exists`);
  const pack = await packsFolder.getDirectoryHandle(name, { create: true });
  await browserWriteDocument(pack, "manifest.json", manifest, "manifest", `localfrag/${name}/manifest.json`);
  for (const folder of NEW_PACK_FOLDERS) await pack.getDirectoryHandle(folder, { create: true });
  return { path: name, name, manifest, handle: pack, source: "local" };
}

/** Removes a file from a folder; a missing folder or file is no failure, any other failure is. */
export async function browserRemoveFile(dir: WorkspaceDirHandle, folder: string, name: string): Promise<void> {
  const kindFolder = await existingChild(dir, folder);
  if (!kindFolder) return;
  try {
    await kindFolder.removeEntry(name);
  } catch (error) {
    if (isNamed(error, "NotFoundError")) return;
    throw error;
  }
}
