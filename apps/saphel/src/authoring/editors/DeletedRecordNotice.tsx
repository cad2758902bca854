// "Deleted <name>. Undo" under the record editor, for a few seconds after a delete.
import { useEffect } from "react";
import { dropUndo, undoDelete, UNDO_DELETE_MS, useDeletedRecord } from "./deletedRecord";

export function DeletedRecordNotice() {
  const deleted = useDeletedRecord((s) => s.deleted);

  useEffect(() => {
    if (!deleted || deleted.error) return;
    const timer = setTimeout(() => {
      if (useDeletedRecord.getState().deleted === deleted) dropUndo();
    }, UNDO_DELETE_MS);
    return () => clearTimeout(timer);
  }, [deleted]);

  if (!deleted) return null;
  const name = typeof deleted.record.name === "string" && deleted.record.name !== "" ? deleted.record.name : "record";
  return (
    <div className="record-deleted-notice" role="status" data-deleted-notice="">
      <span>Deleted {name}.</span>
      <button type="button" onClick={() => void undoDelete()}>
        Undo
      </button>
      {deleted.error ? <span role="alert">{deleted.error}</span> : null}
    </div>
  );
}
