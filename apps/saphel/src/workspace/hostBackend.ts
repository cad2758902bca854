// The workspace on the host back-end: text paths joined with "/", files and
// folders through the host's fs plugin, the folder picker of its dialog plugin.
import { loadDialog, loadFs } from "../host/plugins";
import { formatDocument, parseObjectDocument } from "./documentFormat";
import { NEW_PACK_FOLDERS, WORKSPACE_FOLDERS } from "./kinds";
import type { PackFolderReader } from "./packReader";
import type { ContentPackDescriptor, ContentPackManifest, PackSource } from "./records";

export const join = (...segments: string[]): string => segments.join("/");

export const PICKER_TITLE = "Select Workspace Folder";

export async function hostPickFolder(): Promise<string | null> {
  const dialog = await loadDialog();
  return dialog.openFolder(PICKER_TITLE);
}

export async function hostEnsureWorkspaceFolders(root: string): Promise<void> {
  const fs = await loadFs();
  for (const folder of WORKSPACE_FOLDERS) {
    try {
      await fs.mkdir(join(root, folder), { recursive: true });
    } catch {
      // A later operation on the missing folder meets its own failure.
    }
  }
}

export async function hostScanPackFolder(folder: string, source: PackSource): Promise<ContentPackDescriptor[]> {
  const fs = await loadFs();
  let entries;
  try {
    entries = await fs.readDir(folder);
  } catch {
    return [];
  }
  const packs: ContentPackDescriptor[] = [];
  for (const entry of entries) {
    if (!entry.isDirectory || !entry.name) continue;
    const path = join(folder, entry.name);
    const manifestPath = join(path, "manifest.json");
    try {
      if (!(await fs.exists(manifestPath))) continue;
      const manifest = parseObjectDocument(await fs.readTextFile(manifestPath), manifestPath) as ContentPackManifest;
      packs.push({ path, name: entry.name, manifest, source });
    } catch (error) {
      console.warn(
        `Skipped the fragmentum folder "${entry.name}": its manifest.json is unreadable or not valid JSON:`,
        error,
      );
    }
  }
  return packs;
}

export function hostPackReader(packPath: string): PackFolderReader {
  return {
    async listJson(kindFolder) {
      const fs = await loadFs();
      const folder = join(packPath, kindFolder);
      if (!(await fs.exists(folder))) return null;
      return (await fs.readDir(folder)).map((e) => e.name).filter((name) => name.endsWith(".json"));
    },
    async readText(kindFolder, fileName) {
      const fs = await loadFs();
      return fs.readTextFile(join(packPath, kindFolder, fileName));
    },
  };
}

export async function hostCreatePackFolder(
  root: string,
  name: string,
  manifest: ContentPackManifest,
): Promise<ContentPackDescriptor> {
  const fs = await loadFs();
  const packsFolder = join(root, "localfrag");
  const path = join(packsFolder, name);
  await fs.mkdir(packsFolder, { recursive: true });
  if (await fs.exists(path)) throw new Error(`A fragmentum folder named "${name}" already exists`);
  await fs.mkdir(path, { recursive: true });
  await fs.writeTextFile(join(path, "manifest.json"), formatDocument(manifest));
  for (const folder of NEW_PACK_FOLDERS) await fs.mkdir(join(path, folder), { recursive: true });
  return { path, name, manifest, source: "local" };
}

/** Writes a document into a folder, making the folder (and its parents) first. */
export async function hostWriteDocument(folder: string, fileName: string, value: unknown): Promise<void> {
  const fs = await loadFs();
  await fs.mkdir(folder, { recursive: true });
  await fs.writeTextFile(join(folder, fileName), formatDocument(value));
}

/** Removes a file; a file that is already gone is no failure, any other failure is. */
export async function hostRemoveFile(path: string): Promise<void> {
  const fs = await loadFs();
  if (!(await fs.exists(path))) return;
  await fs.remove(path);
}

export async function hostWriteManifest(packPath: string, manifest: ContentPackManifest): Promise<void> {
  const fs = await loadFs();
  await fs.writeTextFile(join(packPath, "manifest.json"), formatDocument(manifest));
}
