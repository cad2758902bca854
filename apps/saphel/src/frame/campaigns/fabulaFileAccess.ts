// The campaign-file functions of the workspace that the campaign actions use.
import type { Listing } from "../../workspace/skippedFiles";
import type { FabulaRecord } from "./fabulaRecord";

export interface FabulaFileAccess {
  /** The campaign files as read, each with its path inside the workspace, and the files that could not be read. */
  loadFabulaFiles(root: string): Promise<Listing<{ file: string; fabula: unknown }>>;
  saveFabulaFile(root: string, fabula: FabulaRecord): Promise<void>;
  deleteFabulaFile(root: string, id: string): Promise<void>;
}
