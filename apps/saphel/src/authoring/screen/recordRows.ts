// The rows of the sidebar's record list: tags grouped by class under
// headers, every other kind sorted by name.
import type { PackRecord, TagRecord } from "../../workspace/records";
import { compareNames, groupTagsByClass } from "../controls/tagOrder";
import type { RerideKind } from "./recordKindTabs";

export type RecordRow =
  | { kind: "header"; label: string; count: number }
  | { kind: "item"; id: string; name: string; color?: unknown; lowConsensus?: unknown; order?: unknown };

const text = (value: unknown): string => (typeof value === "string" ? value : "");

// A record's row, kept for as long as the record itself is: the store
// replaces only the records that change, so after a change every other row
// is the same object as before and its drawn row is not drawn again.
const rowOfRecord = new WeakMap<PackRecord, RecordRow>();

function item(record: PackRecord): RecordRow {
  let row = rowOfRecord.get(record);
  if (!row) {
    row = {
      kind: "item",
      id: record.id,
      name: text(record.name),
      color: record.color,
      lowConsensus: record.lowConsensus,
      order: record.order,
    };
    rowOfRecord.set(record, row);
  }
  return row;
}

export function recordRows(kind: RerideKind, records: readonly PackRecord[]): RecordRow[] {
  if (kind === "tag") {
    return groupTagsByClass(records as readonly TagRecord[]).flatMap((group) => [
      { kind: "header" as const, label: group.tagClass.toUpperCase(), count: group.tags.length },
      ...group.tags.map(item),
    ]);
  }
  return [...records].sort((a, b) => compareNames(text(a.name), text(b.name))).map(item);
}
