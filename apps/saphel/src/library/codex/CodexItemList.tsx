// The item list of CODEX: the search field and type filters, then the rows
// (under a header per type when all types are shown), virtualised, and the
// number of items that passed.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useMemo, useRef } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { counted } from "../../frame/text/counted";
import {
  CODEX_TYPE_FILTERS,
  FILTER_OF,
  codexRows,
  isActiveQuery,
  prepareItems,
  type CodexFilterType,
} from "./codexFilters";
import { itemKey, sameItem, type CodexItem } from "./codexItems";

export interface CodexItemListProps {
  items: readonly CodexItem[];
  loading: boolean;
  searchQuery: string;
  onSearchChange(query: string): void;
  typeFilter: CodexFilterType;
  onFilterChange(filter: CodexFilterType): void;
  currentItem: CodexItem | null;
  onSelectItem(item: CodexItem): void;
}

const HEADER_HEIGHT = 28;
const ITEM_HEIGHT = 40;

export function CodexItemList({
  items,
  loading,
  searchQuery,
  onSearchChange,
  typeFilter,
  onFilterChange,
  currentItem,
  onSelectItem,
}: CodexItemListProps) {
  const prepared = useMemo(() => prepareItems(items, itemKey), [items]);
  const { rows, count } = useMemo(
    () => codexRows(prepared, typeFilter, searchQuery),
    [prepared, typeFilter, searchQuery],
  );
  const scroller = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => (rows[index].kind === "header" ? HEADER_HEIGHT : ITEM_HEIGHT),
    getItemKey: (index) => {
      const row = rows[index];
      return row.kind === "header" ? `header\u0000${row.type}` : row.key;
    },
    overscan: 10,
    initialRect: { width: 320, height: 600 },
  });

  let body;
  if (loading) {
    body = <div className="codex-list-note is-pulsing">Loading content...</div>;
  } else if (rows.length === 0) {
    body = (
      <div className="codex-list-note">
        {isActiveQuery(searchQuery) ? "No results found" : "No content in enabled fragmenta"}
      </div>
    );
  } else {
    body = (
      <div style={{ height: virtualizer.getTotalSize(), position: "relative" }}>
        {virtualizer.getVirtualItems().map((virtual) => {
          const row = rows[virtual.index];
          const place = { transform: `translateY(${virtual.start}px)` };
          if (row.kind === "header") {
            const filter = FILTER_OF[row.type];
            return (
              <div
                key={virtual.key}
                ref={virtualizer.measureElement}
                data-index={virtual.index}
                className="codex-row-header"
                style={place}
                data-codex-header={row.type}
              >
                <Glyph name={filter.icon} />
                <span>{filter.label}</span>
                <span className="codex-row-count">{row.count}</span>
              </div>
            );
          }
          const { item } = row;
          const selected = sameItem(item, currentItem);
          return (
            <button
              key={virtual.key}
              ref={virtualizer.measureElement}
              data-index={virtual.index}
              type="button"
              className={`codex-row-item${selected ? " is-selected" : ""}`}
              style={place}
              data-codex-item={item.id}
              data-codex-item-type={item.type}
              onClick={() => onSelectItem(item)}
            >
              {item.color && <span className="codex-row-dot" style={{ background: item.color }} />}
              <span className="codex-row-name" style={selected || !item.color ? undefined : { color: item.color }}>
                {item.name}
              </span>
              {item.lowConsensus && (
                <span className="codex-muted codex-small codex-row-low">/ {item.lowConsensus}</span>
              )}
            </button>
          );
        })}
      </div>
    );
  }

  return (
    <div className="codex-list" data-codex-list="">
      <div className="codex-list-tools">
        <input
          type="search"
          className="codex-search"
          placeholder="Search content..."
          value={searchQuery}
          onChange={(event) => onSearchChange(event.target.value)}
        />
        <div className="codex-filters" role="toolbar" aria-label="Type filter">
          {CODEX_TYPE_FILTERS.map((filter) => (
            <button
              key={filter.type}
              type="button"
              title={filter.label}
              aria-label={filter.label}
              aria-pressed={typeFilter === filter.type}
              className={`codex-filter${typeFilter === filter.type ? " is-active" : ""}`}
              data-codex-filter={filter.type}
              onClick={() => onFilterChange(filter.type)}
            >
              <Glyph name={filter.icon} />
            </button>
          ))}
        </div>
      </div>
      <div className="codex-list-scroll" ref={scroller}>
        {body}
      </div>
      <div className="codex-list-footer" data-codex-count="">
        {counted(count, "item")}
      </div>
    </div>
  );
}
