// A searchable choice of several records by id (the grants of a module).
import { useRef, useState } from "react";
import "./controls.css";

export interface IdOption {
  id: string;
  name?: unknown;
}

export interface IdMultiSelectProps {
  label: string;
  selected: readonly string[] | undefined;
  options: readonly IdOption[];
  onChange: (ids: string[]) => void;
  placeholder?: string;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

export function IdMultiSelect({ label, selected, options, onChange, placeholder }: IdMultiSelectProps) {
  const chosen = selected ?? [];
  const [query, setQuery] = useState("");
  const [open, setOpen] = useState(false);
  const blurTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const needle = query.toLowerCase();
  const shown = options.filter((option) => chosen.includes(option.id));
  const offered = options.filter(
    (option) => !chosen.includes(option.id) && text(option.name).toLowerCase().includes(needle),
  );

  return (
    <div className="id-multi-select">
      <div className="editor-label">{label}</div>
      <div className="id-chips">
        {shown.map((option) => (
          <span key={option.id} className="id-chip id-chip-accent">
            {text(option.name)}
            <button
              type="button"
              className="tag-chip-remove"
              aria-label={`Remove ${text(option.name)}`}
              onClick={() => onChange(chosen.filter((id) => id !== option.id))}
            >
              ×
            </button>
          </span>
        ))}
      </div>
      <div className="id-search">
        <input
          value={query}
          placeholder={placeholder}
          onChange={(event) => {
            setQuery(event.target.value);
            setOpen(true);
          }}
          onFocus={() => {
            if (blurTimer.current) clearTimeout(blurTimer.current);
            setOpen(true);
          }}
          onBlur={() => {
            blurTimer.current = setTimeout(() => setOpen(false), 150);
          }}
        />
        {open && offered.length > 0 ? (
          <div className="id-dropdown saphel-popup-box" role="listbox">
            {offered.map((option) => (
              <div
                key={option.id}
                role="option"
                aria-selected={false}
                className="id-dropdown-row"
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => {
                  onChange([...chosen, option.id]);
                  setQuery("");
                }}
              >
                {text(option.name)}
              </div>
            ))}
          </div>
        ) : null}
      </div>
    </div>
  );
}
