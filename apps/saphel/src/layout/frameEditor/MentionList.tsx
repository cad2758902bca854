// The "@" suggestion list: one row per record, moved through with the arrow
// keys (wrapping round) and chosen with Enter or a click.
import { useImperativeHandle, useState, type Ref } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import type { MentionItem } from "./mentionItems";

const TYPE_ICONS: Record<string, string> = {
  tag: "scroll",
  dict: "book",
  gambit: "sword",
  virtus: "accrve",
  ars: "target",
  module: "wrench",
};

export interface MentionListHandle {
  /** Handles a key of the suggestion; true when the key was used. */
  onKeyDown(event: KeyboardEvent): boolean;
}

export interface MentionListProps {
  items: MentionItem[];
  command: (item: MentionItem) => void;
  ref?: Ref<MentionListHandle>;
}

export function MentionList({ items, command, ref }: MentionListProps) {
  const [highlight, setHighlight] = useState({ items, index: 0 });
  // The highlight goes back to the first row whenever the items change.
  const index = highlight.items === items ? highlight.index : 0;

  useImperativeHandle(
    ref,
    () => ({
      onKeyDown(event) {
        const n = items.length;
        if (n === 0) return false;
        if (event.key === "ArrowUp") {
          setHighlight({ items, index: (index + n - 1) % n });
          return true;
        }
        if (event.key === "ArrowDown") {
          setHighlight({ items, index: (index + 1) % n });
          return true;
        }
        if (event.key === "Enter") {
          command(items[index]);
          return true;
        }
        return false;
      },
    }),
    [items, index, command],
  );

  if (items.length === 0) {
    return (
      <div className="manuscripta-mention-empty" data-mention-list="">
        No results
      </div>
    );
  }
  return (
    <div className="manuscripta-mention-list" role="listbox" data-mention-list="">
      {items.map((item, i) => (
        <button
          type="button"
          key={`${item.type}:${item.id}`}
          role="option"
          aria-selected={i === index}
          className={i === index ? "manuscripta-mention-row is-active" : "manuscripta-mention-row"}
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => command(item)}
        >
          <Glyph name={TYPE_ICONS[item.type] ?? "tip"} />
          <span className="manuscripta-mention-label" style={i === index ? undefined : { color: item.color }}>
            {item.label}
          </span>
          <span className="manuscripta-mention-type">{item.type}</span>
        </button>
      ))}
    </div>
  );
}
