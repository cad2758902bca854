// Whether a folder can be the workspace. Inside the desktop host the host's
// own answer decides: its file scope (the home folder, less credential and
// browser-profile folders) refuses every path outside, and a folder that
// cannot be made or written there fails the same way.
import { isDesktop } from "../host/isDesktop";
import { loadFs } from "../host/plugins";
import { join } from "./hostBackend";
import { WORKSPACE_FOLDERS } from "./kinds";

export type FolderRefusal = "outside-scope" | "not-a-folder" | "unusable";

export class WorkspaceFolderError extends Error {
  constructor(
    readonly folder: string,
    readonly refusal: FolderRefusal,
    reason: string,
  ) {
    super(`Cannot use "${folder}" as the workspace: ${reason}`);
    this.name = "WorkspaceFolderError";
  }
}

const hostText = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

function refusal(folder: string, failure: unknown): WorkspaceFolderError {
  const text = hostText(failure);
  if (text.startsWith("forbidden path")) {
    return new WorkspaceFolderError(
      folder,
      "outside-scope",
      `it lies outside the folders this app may use (your home folder, less credential and browser-profile folders). The host answered: ${text}`,
    );
  }
  return new WorkspaceFolderError(folder, "unusable", text);
}

/**
 * Refuses, with the reason, a folder that cannot hold the workspace: outside
 * the host's file scope, not a folder, or one whose workspace folders cannot
 * be made. Outside the host the folder access of the web view has already
 * granted read and write.
 */
export async function checkWorkspaceFolder(folder: string): Promise<void> {
  if (!isDesktop()) return;
  const fs = await loadFs();
  let isDirectory: boolean;
  try {
    ({ isDirectory } = await fs.stat(folder));
  } catch (failure) {
    throw refusal(folder, failure);
  }
  if (!isDirectory) throw new WorkspaceFolderError(folder, "not-a-folder", "it is not a folder");
  for (const name of WORKSPACE_FOLDERS) {
    try {
      await fs.mkdir(join(folder, name), { recursive: true });
    } catch (failure) {
      throw refusal(folder, failure);
    }
  }
}
