// The workspace on the host back-end: text paths joined with "/", files and
// folders through the host's fs plugin (every call kept inside the workspace
// folder, see workspaceFiles.ts), the folder picker of its dialog plugin.
import { loadDialog } from "../host/plugins";
import { formatDocument, parseObjectDocument } from "./documentFormat";
import { OutsideWorkspaceError } from "./fileRefusals";
import { NEW_PACK_FOLDERS, WORKSPACE_FOLDERS } from "./kinds";
import type { PackFolderReader } from "./packReader";
import type { ContentPackDescriptor, ContentPackManifest, PackSource } from "./records";
import { skippedFile, type Listing } from "./skippedFiles";
import { join, workspaceFiles } from "./workspaceFiles";

export { join };

export const PICKER_TITLE = "Select Workspace Folder";

/** The workspace folder of a pack found by a scan: its path is <root>/localfrag/<name> or <root>/frag/<name>. */
export function packRoot(packPath: string): string {
  return packPath.split("/").slice(0, -2).join("/");
}

export async function hostPickFolder(): Promise<string | null> {
  const dialog = await loadDialog();
  return dialog.openFolder(PICKER_TITLE);
}

export async function hostEnsureWorkspaceFolders(root: string): Promise<void> {
  const files = workspaceFiles(root);
  for (const folder of WORKSPACE_FOLDERS) {
    try {
      await files.mkdir(join(root, folder));
    } catch {
      // A later operation on the missing folder meets its own failure.
    }
  }
}

/**
 * The packs of one packs folder ("localfrag" or "frag") of the workspace.
 * A folder that is no pack (no manifest) is passed over; a manifest that
 * cannot be read, or a folder that leads out of the workspace, is skipped and
 * named.
 */
export async function hostScanPackFolder(
  root: string,
  folderName: string,
  source: PackSource,
): Promise<Listing<ContentPackDescriptor>> {
  const files = workspaceFiles(root);
  const folder = join(root, folderName);
  const listing: Listing<ContentPackDescriptor> = { items: [], skipped: [] };
  let entries;
  try {
    entries = await files.list(folder);
  } catch (failure) {
    if (await files.exists(folder).catch(() => true)) listing.skipped.push(skippedFile(folderName, failure));
    return listing;
  }
  for (const entry of entries) {
    if (!entry.isDirectory || !entry.name) continue;
    const path = join(folder, entry.name);
    const manifestPath = join(path, "manifest.json");
    try {
      if (!(await files.exists(manifestPath))) continue;
      const manifest = parseObjectDocument(await files.readText(manifestPath, "manifest"), "it");
      listing.items.push({ path, name: entry.name, manifest: manifest as ContentPackManifest, source });
      await files.sweep(path);
    } catch (failure) {
      console.warn(`Skipped the fragmentum folder "${entry.name}":`, failure);
      // A folder that leads out is named itself; otherwise its manifest is what could not be read.
      const named = failure instanceof OutsideWorkspaceError ? path : manifestPath;
      listing.skipped.push(skippedFile(files.shown(named), failure));
    }
  }
  return listing;
}

export function hostPackReader(packPath: string): PackFolderReader {
  const files = workspaceFiles(packRoot(packPath));
  return {
    label: files.shown(packPath),
    async listJson(kindFolder) {
      const folder = join(packPath, kindFolder);
      if (!(await files.exists(folder))) return null;
      return (await files.list(folder))
        .filter((e) => e.name.endsWith(".json"))
        .map((e) => ({ name: e.name, size: e.isFile ? e.size : undefined }));
    },
    async readText(kindFolder, fileName) {
      return files.readText(join(packPath, kindFolder, fileName), "record");
    },
  };
}

export async function hostCreatePackFolder(
  root: string,
  name: string,
  manifest: ContentPackManifest,
): Promise<ContentPackDescriptor> {
  const files = workspaceFiles(root);
  const packsFolder = join(root, "localfrag");
  const path = join(packsFolder, name);
  await files.mkdir(packsFolder);
  if (await files.exists(path)) throw new Error(`A fragmentum folder named "${name}" already exists`);
  await files.mkdir(path);
  await files.writeText(join(path, "manifest.json"), formatDocument(manifest), "manifest");
  for (const folder of NEW_PACK_FOLDERS) await files.mkdir(join(path, folder));
  return { path, name, manifest, source: "local" };
}

/** Writes a pack record into its kind folder, making the folder (and its parents) first. */
export async function hostWritePackRecord(
  packPath: string,
  kindFolder: string,
  fileName: string,
  record: unknown,
): Promise<void> {
  const files = workspaceFiles(packRoot(packPath));
  const folder = join(packPath, kindFolder);
  await files.mkdir(folder);
  await files.writeText(join(folder, fileName), formatDocument(record), "record");
}

/** Removes a file of the workspace; a file that is already gone is no failure, any other failure is. */
export async function hostRemoveFile(root: string, path: string): Promise<void> {
  const files = workspaceFiles(root);
  if (!(await files.exists(path))) return;
  await files.remove(path);
}

export async function hostWriteManifest(packPath: string, manifest: ContentPackManifest): Promise<void> {
  const files = workspaceFiles(packRoot(packPath));
  await files.writeText(join(packPath, "manifest.json"), formatDocument(manifest), "manifest");
}
