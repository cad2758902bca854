// The workspace's campaign-file functions, as the campaign actions use them.
// Until the workspace access layer is merged, nothing is read and writes fail.
import type { FabulaFileAccess } from "./fabulaFileAccess";

const NOT_READY = "The workspace's campaign files are not available in this build";

export const fabulaFiles: FabulaFileAccess = {
  loadFabulaFiles: async () => [],
  saveFabulaFile: async () => {
    throw new Error(NOT_READY);
  },
  deleteFabulaFile: async () => {},
};
