// The prop being edited and its undo history: up to 50 snapshots, the one at
// `historyIndex` equal to `current`. The prop is dirty while the history
// stands anywhere but at the snapshot that was saved, or while a name or
// description typed since the save is unsaved; name and description are
// typed text, not shape edits, so undo and redo keep them as they are.
import { createFabricaRecord, FABRICA_DOCUMENT_VERSION, PAPER_SIDES, type FabricaRecord } from "../fabricaRecord";
import type {
  DocumentSlice,
  FabricaExportDocument,
  FabricaState,
  GetFabricaState,
  SetFabricaState,
} from "./fabricaState";
import type { DocumentLifecycle } from "../../frame/documents/documentLifecycle";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import type { PropKey } from "./propDocument";
import { copyRecord } from "./recordCopy";

export const HISTORY_LIMIT = 50;

/** Whether the state differs from what was saved last. */
export function isDirtyState(
  state: Pick<FabricaState, "history" | "historyIndex" | "savedSnapshot" | "textEdits" | "savedTextEdits">,
): boolean {
  return state.history[state.historyIndex] !== state.savedSnapshot || state.textEdits !== state.savedTextEdits;
}

/** The fields that mark the history's present snapshot as saved. */
export function savedAtPresent(state: FabricaState): Partial<FabricaState> {
  return { savedSnapshot: state.history[state.historyIndex] ?? null, savedTextEdits: state.textEdits, isDirty: false };
}

/** A snapshot brought back as the live record, keeping the live name and description. */
function restored(snapshot: FabricaRecord, live: FabricaRecord | null): FabricaRecord {
  const record = copyRecord(snapshot);
  if (!live) return record;
  record.name = live.name;
  if (live.description !== undefined) record.description = live.description;
  else delete record.description;
  return record;
}

export function createDocumentSlice(
  set: SetFabricaState,
  get: GetFabricaState,
  document: DocumentLifecycle<PropKey, FabricaRecord>,
): DocumentSlice {
  const show = (record: FabricaRecord) => {
    const snapshot = copyRecord(record);
    set({
      current: copyRecord(record),
      history: [snapshot],
      historyIndex: 0,
      savedSnapshot: snapshot,
      textEdits: 0,
      savedTextEdits: 0,
      isDirty: false,
      selectedPrimitiveId: null,
      error: null,
    });
    get().rebuildFabricaMesh();
    get().rebuildBaseMesh();
  };

  /** Nothing is in the editor: nothing to show, nothing to write. */
  const clear = () =>
    set({
      current: null,
      history: [],
      historyIndex: -1,
      savedSnapshot: null,
      textEdits: 0,
      savedTextEdits: 0,
      isDirty: false,
      selectedPrimitiveId: null,
    });

  const moveTo = (index: number) => {
    const state = get();
    const current = restored(state.history[index], state.current);
    const selected = state.selectedPrimitiveId;
    const stillThere = selected !== null && current.sculpted?.primitives.some((p) => p.id === selected);
    const next = { ...state, historyIndex: index };
    set({
      historyIndex: index,
      current,
      selectedPrimitiveId: stillThere ? selected : null,
      isDirty: isDirtyState(next),
    });
    get().rebuildFabricaMesh();
    get().rebuildBaseMesh();
  };

  return {
    current: null,
    history: [],
    historyIndex: -1,
    isDirty: false,
    savedSnapshot: null,
    textEdits: 0,
    savedTextEdits: 0,

    newFabrica(type) {
      const record = createFabricaRecord(type);
      return document.create({ workspacePath: null, id: record.id }, () => show(record));
    },
    loadFabrica: (record) => document.create({ workspacePath: null, id: record.id }, () => show(record)),

    openFabrica(id) {
      const workspacePath = get().workspacePath ?? useWorkspaceStore.getState().workspacePath;
      if (!workspacePath) return Promise.reject(new Error("No workspace folder is open"));
      // What the file holds now is shown, never the listing's older copy; a file that fails shows nothing.
      return document
        .open({ workspacePath, id }, (record) => show(record))
        .catch((error: unknown) => {
          if (document.state().status !== "open") clear();
          throw error;
        });
    },

    closeFabrica: () =>
      document.close().then((closed) => {
        if (closed) clear();
        return closed;
      }),

    fabricaStatus: () => document.state(),

    saveFabrica() {
      const state = get();
      if (!state.current) return null;
      const fabrica = { ...copyRecord(state.current), updatedAt: Date.now() };
      const assets: Record<string, string> = {};
      for (const side of PAPER_SIDES) {
        const image = fabrica.paper?.[side];
        if (typeof image === "string" && image.startsWith("data:")) assets[`${side}_image`] = image;
      }
      set(savedAtPresent(state));
      const document: FabricaExportDocument = { version: FABRICA_DOCUMENT_VERSION, fabrica, assets };
      return document;
    },

    pushHistory() {
      const state = get();
      if (!state.current) return;
      const history = [...state.history.slice(0, state.historyIndex + 1), copyRecord(state.current)];
      if (history.length > HISTORY_LIMIT) history.splice(0, history.length - HISTORY_LIMIT);
      const historyIndex = history.length - 1;
      // A saved snapshot dropped with the redo states or the oldest ones is out of reach.
      const savedSnapshot = state.savedSnapshot && history.includes(state.savedSnapshot) ? state.savedSnapshot : null;
      const next = { ...state, history, historyIndex, savedSnapshot };
      set({ history, historyIndex, savedSnapshot, isDirty: isDirtyState(next) });
    },

    undo() {
      const { historyIndex } = get();
      if (historyIndex > 0) moveTo(historyIndex - 1);
    },

    redo() {
      const { historyIndex, history } = get();
      if (historyIndex >= 0 && historyIndex < history.length - 1) moveTo(historyIndex + 1);
    },

    markClean: () => set(savedAtPresent(get())),
  };
}
