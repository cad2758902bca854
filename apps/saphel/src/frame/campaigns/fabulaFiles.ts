// The workspace's campaign-file functions, as the campaign actions use them.
import { deleteFabulaFile, loadFabulaFiles, saveFabulaFile } from "../../workspace/fabulaFiles";
import type { FabulaFileAccess } from "./fabulaFileAccess";

export const fabulaFiles: FabulaFileAccess = {
  loadFabulaFiles: (root) => loadFabulaFiles(root),
  saveFabulaFile: (root, fabula) => saveFabulaFile(root, { ...fabula }),
  deleteFabulaFile: (root, id) => deleteFabulaFile(root, id),
};
