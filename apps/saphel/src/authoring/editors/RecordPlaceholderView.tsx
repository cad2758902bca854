// What a kind without its own editor (loculi) shows: its name and its JSON.
import type { PackRecord } from "../../workspace/records";

export function RecordPlaceholderView({ kind, record }: { kind: string; record: PackRecord }) {
  return (
    <div className="record-placeholder">
      <h2>{typeof record.name === "string" ? record.name : ""}</h2>
      <div className="editor-muted">{kind} editor coming soon...</div>
      <pre className="record-placeholder-json">{JSON.stringify(record, null, 2)}</pre>
    </div>
  );
}
