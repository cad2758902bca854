// A list of record ids chosen one at a time from a select (the lists of a vivorum).
import { useState } from "react";
import { safeColor } from "./colorCode";
import "./controls.css";

export interface IdListItem {
  id: string;
  name?: unknown;
  color?: unknown;
}

export interface IdListPickerProps {
  label: string;
  items: readonly IdListItem[];
  selected: readonly string[] | undefined;
  onChange: (ids: string[]) => void;
  emptyText: string;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

export function IdListPicker({ label, items, selected, onChange, emptyText }: IdListPickerProps) {
  const chosen = selected ?? [];
  const [choosing, setChoosing] = useState(false);
  const byId = new Map(items.map((item) => [item.id, item]));
  const shown = chosen.map((id) => byId.get(id)).filter((item): item is IdListItem => item !== undefined);
  const unchosen = items.filter((item) => !chosen.includes(item.id));

  return (
    <div className="id-list-picker">
      <div className="editor-label">{label}</div>
      {chosen.length === 0 && !choosing ? <div className="editor-muted">{emptyText}</div> : null}
      <div className="id-chips">
        {shown.map((item) => {
          const color = safeColor(item.color, "");
          return (
            <span
              key={item.id}
              className="id-chip"
              style={color ? { background: `${color}20`, color } : { background: "var(--saphel-surface)" }}
            >
              {text(item.name)}
              <button
                type="button"
                className="tag-chip-remove"
                aria-label={`Remove ${text(item.name)}`}
                onClick={() => onChange(chosen.filter((id) => id !== item.id))}
              >
                ×
              </button>
            </span>
          );
        })}
      </div>
      {choosing ? (
        <div className="id-list-choice">
          <select
            aria-label={label}
            value=""
            onChange={(event) => {
              if (event.target.value) onChange([...chosen, event.target.value]);
              setChoosing(false);
            }}
          >
            <option value="">Select...</option>
            {unchosen.map((item) => (
              <option key={item.id} value={item.id}>
                {text(item.name)}
              </option>
            ))}
          </select>
          <button type="button" onClick={() => setChoosing(false)}>
            Cancel
          </button>
        </div>
      ) : (
        <button
          type="button"
          className="id-list-add"
          disabled={unchosen.length === 0}
          onClick={() => setChoosing(true)}
        >
          + Add {label.replace(/s$/, "")}
        </button>
      )}
    </div>
  );
}
