// The virtualised record list of the open pack's current kind: only the rows
// in view, and ten beyond each edge, are built.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useMemo, useRef } from "react";
import type { PackRecord } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { safeColor } from "../controls/colorCode";
import type { RerideKind } from "./recordKindTabs";
import { recordRows, type RecordRow } from "./recordRows";

const HEADER_HEIGHT = 28;
const ITEM_HEIGHT = 40;
/** Kinds whose rows show the record's colour. */
const COLOURED = new Set<RerideKind>(["tag", "dictionary", "virtus", "ars", "module", "vivorum"]);

function ItemRow({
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
}

export function RecordList({ kind, records }: { kind: RerideKind; records: readonly PackRecord[] }) {
  const selectedId = useWorkspaceStore((s) => s.selectedId);
  const rows = useMemo(() => recordRows(kind, records), [kind, records]);
  const scroller = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => (rows[index].kind === "header" ? HEADER_HEIGHT : ITEM_HEIGHT),
    overscan: 10,
  });

  if (rows.length === 0) {
    return <div className="record-list-empty">No {kind}s yet</div>;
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
                <div className="record-group-header">
                  <span>{row.label}</span>
                  <span>{row.count}</span>
                </div>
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
