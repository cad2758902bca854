// Writes of the record an editor shows, through the workspace store's update
// and delete actions of its kind. A failed write is shown in the editor.
// Text typed into a field is written when typing pauses (`type`).
import { useCallback, useState } from "react";
import { errorText } from "../../workspace/errorText";
import { KINDS } from "../../workspace/kinds";
import type { PackRecord } from "../../workspace/records";
import {
  useWorkspaceStore,
  type RecordChange,
  type UpdateOptions,
  type WorkspaceState,
} from "../../workspace/useWorkspaceStore";
import { offerUndo } from "./deletedRecord";

export type EditorKind = "gambit" | "tag" | "dictionary" | "virtus" | "ars" | "module" | "vivorum";

const ACTION_NAME: Record<EditorKind, string> = {
  gambit: "Gambit",
  tag: "Tag",
  dictionary: "Dictionary",
  virtus: "Virtus",
  ars: "Ars",
  module: "Module",
  vivorum: "Vivorum",
};

type Update<R> = (id: string, change: RecordChange<R>, options?: UpdateOptions) => Promise<void>;
type Remove = (id: string) => Promise<void>;

function action<T>(state: WorkspaceState, name: string): T {
  return (state as unknown as Record<string, T>)[name];
}

/** The store's update action of a kind. */
export function updateAction<R extends PackRecord>(kind: EditorKind): Update<R> {
  return action<Update<R>>(useWorkspaceStore.getState(), `update${ACTION_NAME[kind]}`);
}

export interface RecordWriter<R> {
  /** Writes fields, or fields made from the record as stored when the write's turn comes. */
  write: (change: RecordChange<R>) => void;
  /** Writes a change typed into a field, together with the record's other typed changes, once typing pauses. */
  type: (change: RecordChange<R>) => void;
  remove: () => void;
  /** Shows the failure of other writes made for this editor (a renumbering). */
  track: (work: Promise<unknown>) => void;
  /** The last failure, until a later write succeeds. */
  error: string | null;
}

export function useRecordWriter<R extends PackRecord>(kind: EditorKind, id: string): RecordWriter<R> {
  const [error, setError] = useState<string | null>(null);
  const track = useCallback((work: Promise<unknown>) => {
    work.then(
      () => setError(null),
      (failure: unknown) => setError(`Could not save: ${errorText(failure)}`),
    );
  }, []);
  const write = useCallback((change: RecordChange<R>) => track(updateAction<R>(kind)(id, change)), [kind, id, track]);
  const type = useCallback(
    (change: RecordChange<R>) => track(updateAction<R>(kind)(id, change, { typing: true })),
    [kind, id, track],
  );
  const remove = useCallback(() => {
    // The record as it stands with what was typed into it, and where, so the delete can be undone.
    const deleting = useWorkspaceStore
      .getState()
      .flushRecordWrites()
      .then(() => {
        const state = useWorkspaceStore.getState();
        const list = (state.activePack?.[KINDS[kind].packKey] ?? []) as PackRecord[];
        const at = list.findIndex((r) => r.id === id);
        const record = list[at];
        const pack = state.activeFragmentum;
        return action<Remove>(
          state,
          `delete${ACTION_NAME[kind]}`,
        )(id).then(() => {
          if (record && pack) offerUndo(pack, kind, record, at);
        });
      });
    deleting.catch((failure: unknown) => setError(`Could not delete: ${errorText(failure)}`));
  }, [kind, id]);
  return { write, type, remove, track, error };
}

/**
 * A writer of one text field of the record, given the writer's `type`: the
 * same function for as long as the record's writer is, so a field given it is
 * not drawn again for the keys typed into the record's other fields.
 */
export function useTextFieldWrite<R extends PackRecord>(
  type: RecordWriter<R>["type"],
  field: keyof R & string,
): (text: string) => void {
  return useCallback((text: string) => type({ [field]: text } as RecordChange<R>), [type, field]);
}
