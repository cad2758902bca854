// The "@" list: up to ten entries, each a dot, the name in its colour, the
// common name in muted text and a badge naming the type. Entries are picked
// with the pointer.
import { DEFAULT_TERM_COLOR } from "./termTokens";
import { safeColor } from "../controls/colorCode";
import type { TermSuggestion } from "./termSuggestionItems";

export const TYPE_BADGES: Readonly<Record<TermSuggestion["type"], { label: string; tint: string }>> = {
  tag: { label: "Tag", tint: "#3b82f6" },
  dict: { label: "Dict", tint: "#8b5cf6" },
  gambit: { label: "Gambit", tint: "#22c55e" },
  virtus: { label: "Virtus", tint: "#f59e0b" },
  module: { label: "Module", tint: "#06b6d4" },
  ars: { label: "Ars", tint: "#f43f5e" },
};

export interface TermSuggestionListProps {
  items: TermSuggestion[];
  command: (item: TermSuggestion) => void;
}

export function TermSuggestionList({ items, command }: TermSuggestionListProps) {
  if (items.length === 0) {
    return (
      <div className="term-suggestion-list">
        <div className="term-suggestion-empty">No matches found</div>
      </div>
    );
  }
  return (
    <div className="term-suggestion-list" role="listbox">
      {items.map((item) => {
        const color = safeColor(item.color, DEFAULT_TERM_COLOR);
        const badge = TYPE_BADGES[item.type];
        return (
          <button
            key={`${item.type}:${item.id}`}
            type="button"
            role="option"
            className="term-suggestion-item"
            data-term-type={item.type}
            data-term-id={item.id}
            // Keep the caret in the field while the pointer is pressed.
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => command(item)}
          >
            <span className="term-suggestion-dot" style={{ background: color }} />
            <span className="term-suggestion-name" style={{ color }}>
              {item.name}
            </span>
            {item.lowConsensus ? <span className="term-suggestion-low">/ {item.lowConsensus}</span> : null}
            <span
              className="term-suggestion-badge"
              style={{ color: badge.tint, background: `${badge.tint}20`, borderColor: `${badge.tint}60` }}
            >
              {badge.label}
            </span>
          </button>
        );
      })}
    </div>
  );
}
