// The prop in the editor as an open document of the shared lifecycle. A prop
// from the library is open only once its file was read whole and shown; a
// new prop (or one handed in from elsewhere, like a prop placed on the map)
// exists only here until it is saved. Only the open prop is ever written,
// and a prop whose file failed to open is never the open one. A save is
// awaited before the prop's file is read again and before another prop
// takes the editor's place. Saving is the user's: nothing is written after a
// quiet time, and the editor's own question asks before changes are dropped.
import { createDocumentLifecycle, type DocumentLifecycle } from "../../frame/documents/documentLifecycle";
import { errorText } from "../../workspace/errorText";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { fabricaeFolderPath } from "../fabricaFileNames";
import { readFabricaFile, saveFabricaFile } from "../fabricaFiles";
import type { FabricaRecord } from "../fabricaRecord";
import type { GetFabricaState, SetFabricaState } from "./fabricaState";
import { copyRecord } from "./recordCopy";

export const NO_WORKSPACE = "Choose a workspace folder before saving a fabrica";

/** Names a prop: the workspace whose file it was read from (null while it exists only here) and its id. */
export interface PropKey {
  workspacePath: string | null;
  id: string;
}

/** The prop as taken for a save: the record and the history's present snapshot and typing count. */
export interface TakenProp {
  record: FabricaRecord;
  snapshot: FabricaRecord | undefined;
  textEdits: number;
}

export function createPropDocument(
  set: SetFabricaState,
  get: GetFabricaState,
): DocumentLifecycle<PropKey, FabricaRecord> {
  /** The workspace of a prop's file: its own, or for a prop that exists only here the one open now. */
  const workspaceFor = (key: PropKey): string | null =>
    key.workspacePath ?? get().workspacePath ?? useWorkspaceStore.getState().workspacePath;
  const workspaceOf = (key: PropKey): string => {
    const path = workspaceFor(key);
    if (!path) throw new Error(NO_WORKSPACE);
    return path;
  };

  const document = createDocumentLifecycle<PropKey, TakenProp, FabricaRecord, TakenProp>({
    // One turn per prop: its reads wait for its writes. The folder's own turn orders the files beneath.
    identity: (key) => {
      const workspace = workspaceFor(key);
      return `${workspace ? fabricaeFolderPath(workspace) : ""}#${key.id}`;
    },
    read: (key) => readFabricaFile(workspaceOf(key), key.id),
    capture: (key) => {
      const state = get();
      if (!state.current || state.current.id !== key.id) return null;
      return {
        record: copyRecord(state.current),
        snapshot: state.history[state.historyIndex],
        textEdits: state.textEdits,
      };
    },
    serialise: (taken) => taken,
    write: async (key, taken) => {
      await saveFabricaFile(workspaceOf(key), taken.record);
    },
    saved: (_key, { snapshot, textEdits }) => {
      // Edits made while the file was written stay unsaved.
      const now = get();
      if (!snapshot || !now.history.includes(snapshot)) return;
      set({
        savedSnapshot: snapshot,
        savedTextEdits: textEdits,
        isDirty: now.history[now.historyIndex] !== snapshot || now.textEdits !== textEdits,
      });
    },
    describe: errorText,
  });

  return document;
}
