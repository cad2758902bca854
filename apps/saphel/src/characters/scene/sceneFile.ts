// What the two scene files of a campaign ("cohortes.json" and
// "persona-state.json") share: read only inside the desktop host, a missing
// file reads as empty, and a file that exists but cannot be read, or is of
// a version this one does not know, is never replaced.
import { isDesktop } from "../../host/isDesktop";
import { formatDocument, parseObjectDocument } from "../../workspace/documentFormat";
import { skipReason } from "../../workspace/fileRefusals";
import { join, workspaceFiles, type WorkspaceFiles } from "../../workspace/workspaceFiles";
import { campaignFolder } from "./campaignFolder";

export interface SceneFileKind<T> {
  fileName: string;
  /** The versions read without a warning and replaced on save. */
  knownVersions: readonly string[];
  empty(): T;
  fromDocument(document: Record<string, unknown>): T;
  log: {
    outsideHost: string;
    noFile: string;
    unknownVersion: string;
    loaded(path: string, value: T): unknown[];
    failedLoad: string;
    saved(path: string, document: Record<string, unknown>): unknown[];
    failedSave: string;
  };
}

export interface SceneFileRead<T> {
  value: T;
  /** Why an existing file could not be read (it is then left as it is), or null. */
  problem: string | null;
}

const message = (error: unknown) => (error instanceof Error ? error.message : String(error));

export async function loadSceneFile<T>(
  kind: SceneFileKind<T>,
  workspacePath: string,
  campaignPath: string,
): Promise<SceneFileRead<T>> {
  if (!isDesktop()) {
    console.warn(kind.log.outsideHost);
    return { value: kind.empty(), problem: null };
  }
  try {
    const folder = campaignFolder(workspacePath, campaignPath);
    const path = join(folder, kind.fileName);
    const files = workspaceFiles(workspacePath);
    if (!(await files.exists(path))) {
      console.log(kind.log.noFile, path);
      return { value: kind.empty(), problem: null };
    }
    // The campaign's folder is where its saves land: what an interrupted one left there goes now.
    await files.sweep(folder);
    const document = parseObjectDocument(await files.readText(path, "sceneFile"), kind.fileName);
    if (!kind.knownVersions.includes(document.version as string)) {
      console.warn(`${kind.log.unknownVersion} ${String(document.version)}`);
    }
    const value = kind.fromDocument(document);
    console.log(...kind.log.loaded(path, value));
    return { value, problem: null };
  } catch (error) {
    console.error(kind.log.failedLoad, error);
    return { value: kind.empty(), problem: `${campaignPath}/${kind.fileName} could not be read: ${skipReason(error)}` };
  }
}

/** Throws unless the file at `path` is missing, or holds a JSON object of a known version. */
async function refuseToReplace(files: WorkspaceFiles, kind: SceneFileKind<unknown>, path: string) {
  if (!(await files.exists(path))) return;
  let document: Record<string, unknown>;
  try {
    document = parseObjectDocument(await files.readText(path, "sceneFile"), kind.fileName);
  } catch (error) {
    throw new Error(`${path} cannot be read (${message(error)}), so it was left as it is and not replaced`, {
      cause: error,
    });
  }
  if (!kind.knownVersions.includes(document.version as string)) {
    throw new Error(
      `${path} is of the unknown version ${String(document.version)}, so it was left as it is and not replaced`,
    );
  }
}

export async function saveSceneFile<T>(
  kind: SceneFileKind<T>,
  workspacePath: string,
  campaignPath: string,
  document: Record<string, unknown>,
): Promise<void> {
  if (!isDesktop()) {
    console.warn(kind.log.outsideHost);
    return;
  }
  try {
    const folder = campaignFolder(workspacePath, campaignPath);
    const path = join(folder, kind.fileName);
    const files = workspaceFiles(workspacePath);
    await files.mkdir(folder);
    await refuseToReplace(files, kind as SceneFileKind<unknown>, path);
    await files.writeText(path, formatDocument(document), "sceneFile");
    console.log(...kind.log.saved(path, document));
  } catch (error) {
    console.error(kind.log.failedSave, error);
    throw error;
  }
}
