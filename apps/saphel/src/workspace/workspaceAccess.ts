// The one set of workspace functions over both back-ends. Every call decides
// anew: the host back-end inside the desktop host, else the browser back-end
// when there is a directory handle to work on.
import { isDesktop } from "../host/isDesktop";
import {
  browserCreatePackFolder,
  browserEnsureWorkspaceFolders,
  browserPackReader,
  browserPickFolder,
  browserRemoveFile,
  browserScanPackFolder,
  browserWriteDocument,
  existingChild,
  hasFolderAccess,
} from "./browserBackend";
import type { WorkspaceDirHandle } from "./dirHandle";
import { saveWorkspaceHandle } from "./handleStore";
import {
  hostCreatePackFolder,
  hostEnsureWorkspaceFolders,
  hostPackReader,
  hostPickFolder,
  hostRemoveFile,
  hostScanPackFolder,
  hostWritePackRecord,
  hostWriteManifest,
  join,
  packRoot,
} from "./hostBackend";
import { emptyIndex, readIndex, readPack } from "./packReader";
import type {
  ContentPack,
  ContentPackDescriptor,
  ContentPackManifest,
  PackIndex,
  PackRecord,
  PackSource,
  WorkspaceChoice,
} from "./records";
import { requireSegment } from "./safeNames";
import type { Listing } from "./skippedFiles";

export { hasFolderAccess };

export const NO_FRAGMENTUM_HANDLE = "No valid fragmentum handle";
export const NO_WORKSPACE_HANDLE = "No valid workspace handle";

/** A write aimed at a downloaded pack: the "frag" folder is only ever read. */
export class ReadOnlyPackError extends Error {
  constructor(descriptor: ContentPackDescriptor) {
    super(`The fragmentum "${descriptor.name}" was downloaded and is read-only; make changes in a pack of your own`);
    this.name = "ReadOnlyPackError";
  }
}

/** Throws unless the pack is one the user may change. */
export function requireWritablePack(descriptor: ContentPackDescriptor): void {
  if (descriptor.source !== "local") throw new ReadOnlyPackError(descriptor);
}

export function isWorkspaceSupported(): boolean {
  return isDesktop() || hasFolderAccess();
}

export async function pickWorkspaceFolder(): Promise<WorkspaceChoice | undefined> {
  if (isDesktop()) {
    const path = await hostPickFolder();
    return typeof path === "string" && path !== "" ? { path } : undefined;
  }
  const handle = await browserPickFolder();
  if (!handle) return undefined;
  await saveWorkspaceHandle(handle);
  return { path: handle.name, handle };
}

export async function ensureWorkspaceFolders(root: string, handle?: WorkspaceDirHandle | null): Promise<void> {
  if (isDesktop()) return hostEnsureWorkspaceFolders(root);
  if (handle) return browserEnsureWorkspaceFolders(handle);
}

const PACK_FOLDER_OF: Record<PackSource, string> = { local: "localfrag", downloaded: "frag" };

/**
 * The packs of the packs folder of `source` ("localfrag" or "frag"): on the
 * host back-end that folder of the workspace `root`, on the browser back-end
 * the folder's `handle`. Packs that cannot be read are skipped and named.
 */
export async function scanPackFolder(
  root: string,
  handle: WorkspaceDirHandle | null | undefined,
  source: PackSource = "local",
): Promise<Listing<ContentPackDescriptor>> {
  if (isDesktop()) return hostScanPackFolder(root, PACK_FOLDER_OF[source], source);
  if (handle) return browserScanPackFolder(handle, source);
  return { items: [], skipped: [] };
}

/** The packs of the workspace, local ones first, and the pack folders that could not be read. */
export async function scanWorkspacePacks(
  root: string,
  handle?: WorkspaceDirHandle | null,
): Promise<Listing<ContentPackDescriptor>> {
  const scanned: Listing<ContentPackDescriptor> = { items: [], skipped: [] };
  const add = (listing: Listing<ContentPackDescriptor>) => {
    scanned.items.push(...listing.items);
    scanned.skipped.push(...listing.skipped);
  };
  if (isDesktop()) {
    await ensureWorkspaceFolders(root);
    add(await scanPackFolder(root, null, "local"));
    add(await scanPackFolder(root, null, "downloaded"));
    return scanned;
  }
  if (!handle) return scanned;
  await ensureWorkspaceFolders(root, handle);
  for (const source of ["local", "downloaded"] as const) {
    const child = await existingChild(handle, PACK_FOLDER_OF[source]).catch(() => null);
    if (child) add(await scanPackFolder(root, child, source));
  }
  return scanned;
}

/** The pack folder as the user is shown it: "localfrag/<name>" or "frag/<name>". */
export function packLabel(descriptor: ContentPackDescriptor): string {
  return `${PACK_FOLDER_OF[descriptor.source]}/${descriptor.name}`;
}

export async function readFragmentum(descriptor: ContentPackDescriptor): Promise<ContentPack> {
  if (isDesktop()) return readPack(hostPackReader(descriptor.path), descriptor.manifest);
  if (descriptor.handle)
    return readPack(browserPackReader(descriptor.handle, packLabel(descriptor)), descriptor.manifest);
  throw new Error(NO_FRAGMENTUM_HANDLE);
}

export async function loadPackIndex(descriptor: ContentPackDescriptor): Promise<PackIndex> {
  if (isDesktop()) return readIndex(hostPackReader(descriptor.path));
  if (descriptor.handle) return readIndex(browserPackReader(descriptor.handle, packLabel(descriptor)));
  return emptyIndex();
}

/**
 * Makes a new local pack folder named `name`, writes its manifest and its
 * kind folders. The name must be a single folder name, and a pack folder of
 * that name must not exist yet (its manifest would be overwritten).
 */
export async function createPackFolder(
  root: string,
  name: string,
  manifest: ContentPackManifest,
  handle?: WorkspaceDirHandle | null,
): Promise<ContentPackDescriptor> {
  requireSegment(name, "fragmentum name");
  if (isDesktop()) return hostCreatePackFolder(root, name, manifest);
  if (handle) return browserCreatePackFolder(handle, name, manifest);
  throw new Error(NO_WORKSPACE_HANDLE);
}

export async function writePackRecord(
  descriptor: ContentPackDescriptor,
  kindFolder: string,
  id: string,
  record: PackRecord,
): Promise<void> {
  requireWritablePack(descriptor);
  requireSegment(kindFolder, "kind folder");
  const fileName = `${requireSegment(id, "record id")}.json`;
  if (isDesktop()) return hostWritePackRecord(descriptor.path, kindFolder, fileName, record);
  if (descriptor.handle) {
    const folder = await descriptor.handle.getDirectoryHandle(kindFolder, { create: true });
    return browserWriteDocument(
      folder,
      fileName,
      record,
      "record",
      `${packLabel(descriptor)}/${kindFolder}/${fileName}`,
    );
  }
}

/** Removes a record's file. A file that is already gone is no failure; a file that could not be removed is. */
export async function deletePackRecord(
  descriptor: ContentPackDescriptor,
  kindFolder: string,
  id: string,
): Promise<void> {
  requireWritablePack(descriptor);
  requireSegment(kindFolder, "kind folder");
  const fileName = `${requireSegment(id, "record id")}.json`;
  if (isDesktop()) return hostRemoveFile(packRoot(descriptor.path), join(descriptor.path, kindFolder, fileName));
  if (descriptor.handle) return browserRemoveFile(descriptor.handle, kindFolder, fileName);
}

export async function writePackManifest(
  descriptor: ContentPackDescriptor,
  manifest: ContentPackManifest,
): Promise<void> {
  requireWritablePack(descriptor);
  if (isDesktop()) return hostWriteManifest(descriptor.path, manifest);
  if (descriptor.handle)
    return browserWriteDocument(
      descriptor.handle,
      "manifest.json",
      manifest,
      "manifest",
      `${packLabel(descriptor)}/manifest.json`,
    );
}
