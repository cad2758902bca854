// The tag list of a gambit or module: chosen tags as chips grouped by class,
// a search field with a grouped dropdown, and a value per reference.
import { useMemo, useRef, useState, type KeyboardEvent } from "react";
import type { TagRecord, TagReference } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { safeColor } from "./colorCode";
import { TAG_CLASS_ORDER, groupTagsByClass, sortTagReferences, tagClassOf } from "./tagOrder";
import "./controls.css";

export interface TagReferencePickerProps {
  value: readonly TagReference[] | undefined;
  onChange: (references: TagReference[]) => void;
  placeholder?: string;
}

const NO_TAGS: TagRecord[] = [];
const text = (value: unknown): string => (typeof value === "string" ? value : "");

/** Chip groups: classes outside the known list first (as met), then the known ones in order. */
function chipGroups(references: readonly TagReference[], byId: Map<string, TagRecord>) {
  const known = TAG_CLASS_ORDER as readonly string[];
  const groups = new Map<string, { reference: TagReference; index: number }[]>();
  references.forEach((reference, index) => {
    const key = tagClassOf(byId.get(reference.tagId));
    const list = groups.get(key) ?? [];
    list.push({ reference, index });
    groups.set(key, list);
  });
  const rank = (key: string) => (known.includes(key) ? known.indexOf(key) : -1);
  return [...groups].sort(([a], [b]) => rank(a) - rank(b));
}

export function tagTint(color: unknown) {
  const code = safeColor(color, "");
  return code
    ? { background: `${code}20`, borderColor: `${code}60`, color: code }
    : {
        background: "color-mix(in srgb, var(--saphel-accent) 20%, transparent)",
        borderColor: "color-mix(in srgb, var(--saphel-accent) 40%, transparent)",
      };
}

export function TagReferencePicker({
  value,
  onChange,
  placeholder = "Type to search tags...",
}: TagReferencePickerProps) {
  const tags = useWorkspaceStore((s) => s.activePack?.tags ?? NO_TAGS);
  const references = useMemo(() => value ?? [], [value]);
  const byId = useMemo(() => new Map(tags.map((tag) => [tag.id, tag])), [tags]);
  const [query, setQuery] = useState("");
  const [focused, setFocused] = useState(false);
  const [highlight, setHighlight] = useState(0);
  // The chip whose value is edited, by its tag: the value shown is the live
  // one until the user types (`draft` is their text from then on).
  const [editing, setEditing] = useState<{ tagId: string; draft: string | null } | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const blurTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // The value field ends once: by Enter, Escape or blur, whichever comes first.
  const editEnded = useRef(false);

  const matches = useMemo(() => {
    const needle = query.toLowerCase();
    const chosen = new Set(references.map((r) => r.tagId));
    const found = tags.filter(
      (tag) =>
        !chosen.has(tag.id) &&
        (text(tag.name).toLowerCase().includes(needle) ||
          tag.id.toLowerCase().includes(needle) ||
          text(tag.lowConsensus).toLowerCase().includes(needle)),
    );
    return groupTagsByClass(found);
  }, [query, references, tags]);
  const flat = useMemo(() => matches.flatMap((group) => group.tags), [matches]);
  const open = focused && query !== "";

  const pick = (tag: TagRecord) => {
    if (!references.some((r) => r.tagId === tag.id)) {
      onChange(sortTagReferences([...references, { tagId: tag.id }], tags));
    }
    setQuery("");
    setHighlight(0);
    input.current?.focus();
  };

  /**
   * Ends the value field: its own text at that moment goes to its chip's tag,
   * wherever the list has put that tag since. A field that still shows the
   * live value (nothing typed) writes nothing.
   */
  const storeValue = (tagId: string, draft: string) => {
    editEnded.current = true;
    setEditing(null);
    const live = references.find((reference) => reference.tagId === tagId);
    if (!live || (live.value ?? "") === draft) return;
    const next = references.map((reference) => {
      if (reference.tagId !== tagId) return reference;
      const { value: _old, ...rest } = reference;
      return draft === "" ? rest : { ...rest, value: draft };
    });
    onChange(next);
  };
  const startEditing = (tagId: string) => {
    editEnded.current = false;
    setEditing({ tagId, draft: null });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter" || event.key === ",") {
      event.preventDefault();
      const tag = flat[highlight];
      if (tag) pick(tag);
    } else if (event.key === "ArrowDown") {
      event.preventDefault();
      setHighlight((h) => Math.min(h + 1, Math.max(flat.length - 1, 0)));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight((h) => Math.max(h - 1, 0));
    } else if (event.key === "Escape") {
      setFocused(false);
    } else if (event.key === "Backspace" && query === "" && references.length > 0) {
      onChange(references.slice(0, -1));
    }
  };

  let row = 0;
  return (
    <div className="tag-picker">
      <div className="tag-picker-box" onClick={() => input.current?.focus()}>
        {chipGroups(references, byId).map(([group, items]) => (
          <span key={group} className="tag-picker-group" data-tag-class={group}>
            {items.map(({ reference, index }) => {
              const tag = byId.get(reference.tagId);
              const label = tag ? text(tag.name) : reference.tagId;
              return (
                <span key={reference.tagId} className="tag-chip" style={tagTint(tag?.color)}>
                  {editing?.tagId === reference.tagId ? (
                    <input
                      autoFocus
                      className="tag-chip-value"
                      placeholder="value"
                      value={editing.draft ?? reference.value ?? ""}
                      onClick={(event) => event.stopPropagation()}
                      onChange={(event) => setEditing({ tagId: reference.tagId, draft: event.target.value })}
                      onKeyDown={(event) => {
                        if (editEnded.current) return;
                        if (event.key === "Enter") storeValue(reference.tagId, event.currentTarget.value);
                        else if (event.key === "Escape") {
                          editEnded.current = true;
                          setEditing(null);
                        }
                      }}
                      onBlur={(event) => {
                        if (!editEnded.current) storeValue(reference.tagId, event.currentTarget.value);
                      }}
                    />
                  ) : (
                    <span
                      className="tag-chip-text"
                      title="Double-click to edit parameter"
                      onDoubleClick={() => startEditing(reference.tagId)}
                    >
                      [{label}
                      {reference.value ? `: ${reference.value}` : ""}]
                    </span>
                  )}
                  <button
                    type="button"
                    className="tag-chip-remove"
                    aria-label={`Remove ${label}`}
                    onClick={(event) => {
                      event.stopPropagation();
                      onChange(references.filter((_, i) => i !== index));
                    }}
                  >
                    ×
                  </button>
                </span>
              );
            })}
          </span>
        ))}
        <input
          ref={input}
          className="tag-picker-search"
          value={query}
          placeholder={references.length === 0 ? placeholder : undefined}
          onChange={(event) => {
            setQuery(event.target.value);
            setHighlight(0);
            setFocused(true);
          }}
          onKeyDown={onKeyDown}
          onFocus={() => {
            if (blurTimer.current) clearTimeout(blurTimer.current);
            setFocused(true);
          }}
          onBlur={() => {
            blurTimer.current = setTimeout(() => setFocused(false), 150);
          }}
        />
      </div>
      {open ? (
        <div className="tag-picker-dropdown saphel-popup-box" role="listbox">
          {flat.length === 0 ? <div className="tag-picker-empty">No matching tags found</div> : null}
          {matches.map((group) => (
            <div key={group.tagClass}>
              <div className="tag-picker-heading">{group.tagClass.toUpperCase()}</div>
              {group.tags.map((tag) => {
                const index = row++;
                const color = safeColor(tag.color, "");
                return (
                  <div
                    key={tag.id}
                    role="option"
                    aria-selected={index === highlight}
                    className={index === highlight ? "tag-picker-row is-highlighted" : "tag-picker-row"}
                    onMouseEnter={() => setHighlight(index)}
                    onMouseDown={(event) => {
                      event.preventDefault();
                      pick(tag);
                    }}
                  >
                    <span className="tag-picker-dot" style={color ? { background: color } : undefined} />
                    <span style={color ? { color } : undefined}>[{text(tag.name)}]</span>
                    {tag.lowConsensus ? <span className="tag-picker-low">/ {text(tag.lowConsensus)}</span> : null}
                  </div>
                );
              })}
            </div>
          ))}
        </div>
      ) : null}
    </div>
  );
}
