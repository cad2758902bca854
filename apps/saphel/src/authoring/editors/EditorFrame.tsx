// The common frame of a record editor: colour, name and id in the header
// with a Delete button, labelled fields below, and a preview box. Delete
// asks nothing (it can be undone for a while) and so is the last Tab stop of
// the editor, never the one after a field: it comes last in the page and is
// drawn in the header's corner.
import type { ReactNode } from "react";
import { ColorPicker } from "../controls/ColorPicker";
import "./editors.css";

export interface EditorFrameProps {
  id: string;
  /** The colour picker's value and handler; gambits have none. */
  color?: { value: string | undefined; fallback: string; onChange: (color: string) => void };
  name: ReactNode;
  besideId?: ReactNode;
  onDelete: () => void;
  error: string | null;
  children: ReactNode;
}

export function EditorFrame({ id, color, name, besideId, onDelete, error, children }: EditorFrameProps) {
  return (
    <div className="record-editor" data-record-id={id}>
      <div className="record-editor-header">
        {color ? <ColorPicker value={color.value ?? color.fallback} onChange={color.onChange} /> : null}
        <div className="record-editor-title">
          {name}
          <div className="record-editor-id">
            <span>ID: {id}</span>
            {besideId}
          </div>
        </div>
      </div>
      {error ? (
        <div className="record-editor-error" role="alert">
          {error}
        </div>
      ) : null}
      {children}
      <button type="button" className="record-editor-delete" onClick={onDelete}>
        Delete
      </button>
    </div>
  );
}

export function Field({ label, help, children }: { label: ReactNode; help?: ReactNode; children: ReactNode }) {
  return (
    <div className="editor-field">
      <div className="editor-field-label">{label}</div>
      {children}
      {help ? <div className="editor-field-help">{help}</div> : null}
    </div>
  );
}

export function Optional({ children }: { children: ReactNode }) {
  return <span className="editor-muted">{children}</span>;
}

export function PreviewBox({ children }: { children: ReactNode }) {
  return (
    <div className="editor-preview">
      <div className="editor-preview-heading">Preview:</div>
      {children}
    </div>
  );
}

/** A chip with the record's name: text in its colour on a faint tint with a border, plain without a colour. */
export function NameChip({ name, color }: { name: string; color: string }) {
  return (
    <span
      className="editor-name-chip"
      style={color ? { color, background: `${color}20`, border: `1px solid ${color}` } : undefined}
    >
      {name}
    </span>
  );
}

export function LowConsensus({ value }: { value: unknown }) {
  return typeof value === "string" && value ? <span className="editor-muted"> / {value}</span> : null;
}
