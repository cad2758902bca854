// The virtualised record list of the open pack's current kind: only the rows
// in view, and ten beyond each edge, are built.
import { useVirtualizer } from "@tanstack/react-virtual";
import { memo, useMemo, useRef } from "react";
import type { PackRecord } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { safeColor } from "../controls/colorCode";
import type { RerideKind } from "./recordKindTabs";
import { recordRows, type RecordRow } from "./recordRows";

const HEADER_HEIGHT = 28;
const ITEM_HEIGHT = 40;
/** Kinds whose rows show the record's colour. */
const COLOURED = new Set<RerideKind>(["tag", "dictionary", "virtus", "ars", "module", "vivorum"]);

// Rows that stay in view while the list scrolls are not drawn again.
const ItemRow = memo(function ItemRow({
  row,
  kind,
  selected,
}: {
  row: Extract<RecordRow, { kind: "item" }>;
  kind: RerideKind;
  selected: boolean;
}) {
  const color = COLOURED.has(kind) ? safeColor(row.color, "") : "";
  const low = typeof row.lowConsensus === "string" ? row.lowConsensus : "";
  return (
    <button
      type="button"
      className={selected ? "record-row is-selected" : "record-row"}
      data-record-id={row.id}
      onClick={() => useWorkspaceStore.getState().select(kind, row.id)}
    >
      {kind === "tag" ? (
        <span className="record-row-order">{typeof row.order === "number" ? row.order : 0}</span>
      ) : null}
      {color ? <span className="record-row-dot" style={{ background: color }} /> : null}
      <span className="record-row-name" style={color && !selected ? { color } : undefined}>
        {kind === "tag" ? `[${row.name}]` : row.name}
      </span>
      {low ? <span className="record-row-low">/ {low}</span> : null}
    </button>
  );
});

const GroupHeader = memo(function GroupHeader({ label, count }: { label: string; count: number }) {
  return (
    <div className="record-group-header">
      <span>{label}</span>
      <span>{count}</span>
    </div>
  );
});

export function RecordList({
  kind,
  plural,
  records,
  unread = false,
}: {
  kind: RerideKind;
  /** What the records are called in running text, for the empty list. */
  plural: string;
  records: readonly PackRecord[];
  /** The kind could not be read: an empty list is then not "none yet". */
  unread?: boolean;
}) {
  const selectedId = useWorkspaceStore((s) => s.selectedId);
  const rows = useMemo(() => recordRows(kind, records), [kind, records]);
  const scroller = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => (rows[index].kind === "header" ? HEADER_HEIGHT : ITEM_HEIGHT),
    getItemKey: (index) => {
      const row = rows[index];
      return row.kind === "header" ? `class:${row.label}` : row.id;
    },
    overscan: 10,
  });

  if (rows.length === 0) {
    return unread ? null : <div className="record-list-empty">No {plural} yet</div>;
  }
  return (
    <div ref={scroller} className="record-list" data-testid="record-list">
      <div style={{ height: virtualizer.getTotalSize(), position: "relative" }}>
        {virtualizer.getVirtualItems().map((virtual) => {
          const row = rows[virtual.index];
          return (
            <div
              key={virtual.key}
              className="record-list-slot"
              style={{ transform: `translateY(${virtual.start}px)`, height: virtual.size }}
            >
              {row.kind === "header" ? (
                <GroupHeader label={row.label} count={row.count} />
              ) : (
                <ItemRow row={row} kind={kind} selected={row.id === selectedId} />
              )}
            </div>
          );
        })}
      </div>
    </div>
  );
}
