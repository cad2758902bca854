// The campaign-file functions of the workspace that the campaign actions use.
import type { FabulaRecord } from "./fabulaRecord";

export interface FabulaFileAccess {
  loadFabulaFiles(root: string): Promise<unknown[]>;
  saveFabulaFile(root: string, fabula: FabulaRecord): Promise<void>;
  deleteFabulaFile(root: string, id: string): Promise<void>;
}
