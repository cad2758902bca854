// The record deleted last in RERIDE, for a few seconds: the notice under the
// editor offers to undo the delete, which writes the record back as it was.
import { create } from "zustand";
import type { KindKey } from "../../workspace/kinds";
import type { ContentPackDescriptor, PackRecord } from "../../workspace/records";
import { errorText } from "../../workspace/errorText";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";

/** How long the undo is offered. */
export const UNDO_DELETE_MS = 8000;

export interface DeletedRecord {
  pack: ContentPackDescriptor;
  kind: KindKey;
  record: PackRecord;
  /** Its place in its pack's list. */
  at: number;
  /** The undo failed, with the reason; the offer stays so it can be tried again. */
  error: string | null;
}

export const useDeletedRecord = create<{ deleted: DeletedRecord | null }>(() => ({ deleted: null }));

export function offerUndo(pack: ContentPackDescriptor, kind: KindKey, record: PackRecord, at: number): void {
  useDeletedRecord.setState({ deleted: { pack, kind, record, at, error: null } });
}

export function dropUndo(): void {
  useDeletedRecord.setState({ deleted: null });
}

/** Writes the deleted record back; a failure is told in the notice. */
export async function undoDelete(): Promise<void> {
  const deleted = useDeletedRecord.getState().deleted;
  if (!deleted) return;
  try {
    await useWorkspaceStore.getState().restoreRecord(deleted.pack, deleted.kind, deleted.record, deleted.at);
    if (useDeletedRecord.getState().deleted === deleted) dropUndo();
    useWorkspaceStore.getState().select(deleted.kind, deleted.record.id);
  } catch (error) {
    if (useDeletedRecord.getState().deleted === deleted)
      useDeletedRecord.setState({ deleted: { ...deleted, error: `Could not undo: ${errorText(error)}` } });
  }
}
