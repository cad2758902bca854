// Sliders and number fields of the floating panels. Both hand their value
// to the store through `useThrottledCommit`, so a store that saves or
// broadcasts on each change hears at most about ten changes a second while
// the user drags or types, and always the last one. A number field whose
// text is empty or not a number changes nothing.
import { useState, type InputHTMLAttributes } from "react";
import { useThrottledCommit } from "./useThrottledCommit";

type InputAttributes = Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange" | "type" | "defaultValue">;

export interface RangeFieldProps extends InputAttributes {
  value: number;
  onCommit: (value: number) => void;
}

export function RangeField({ value, onCommit, onPointerUp, onKeyUp, onBlur, ...attributes }: RangeFieldProps) {
  const { draft, push, flush } = useThrottledCommit(onCommit);
  return (
    <input
      {...attributes}
      type="range"
      value={draft ?? value}
      onChange={(event) => {
        const next = Number(event.target.value);
        if (Number.isFinite(next)) push(next);
      }}
      onPointerUp={(event) => {
        flush();
        onPointerUp?.(event);
      }}
      onKeyUp={(event) => {
        flush();
        onKeyUp?.(event);
      }}
      onBlur={(event) => {
        flush();
        onBlur?.(event);
      }}
    />
  );
}

/** The number in a field's text, or null when it is empty or not a finite number. */
export function parseFieldNumber(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

export interface NumberFieldProps extends InputAttributes {
  value: number;
  /** How the stored value is shown while the field is not being typed in. */
  format?: (value: number) => string;
  onCommit: (value: number) => void;
}

export function NumberField({
  value,
  format = String,
  onCommit,
  onFocus,
  onBlur,
  onKeyDown,
  ...attributes
}: NumberFieldProps) {
  const { push, flush } = useThrottledCommit(onCommit);
  // Once the user types, the field keeps their text (a store that clamps
  // must not rewrite "0.0" into "0.2" under their fingers); until then, also
  // while it has the focus, it shows the live value, which may change
  // elsewhere (a gizmo's drag, an undo).
  const [text, setText] = useState<string | null>(null);
  return (
    <input
      {...attributes}
      type="number"
      value={text ?? format(value)}
      onFocus={onFocus}
      onChange={(event) => {
        setText(event.target.value);
        const next = parseFieldNumber(event.target.value);
        if (next !== null) push(next);
      }}
      onKeyDown={(event) => {
        if (event.key === "Enter") flush();
        onKeyDown?.(event);
      }}
      onBlur={(event) => {
        // The field's own text at the blur: a key the page has not shown yet counts too.
        const typed = event.currentTarget.value;
        if (text !== null && typed !== text) {
          const next = parseFieldNumber(typed);
          if (next !== null) push(next);
        }
        flush();
        setText(null);
        onBlur?.(event);
      }}
    />
  );
}

export interface ColourFieldProps extends InputAttributes {
  value: string;
  onCommit: (value: string) => void;
}

/** A colour field ("#rrggbb"); a value that is no colour shows as black and is left as it is until a pick. */
export function ColourField({ value, onCommit, onBlur, ...attributes }: ColourFieldProps) {
  const { draft, push, flush } = useThrottledCommit(onCommit);
  const shown = draft ?? value;
  return (
    <input
      {...attributes}
      type="color"
      value={/^#[0-9a-fA-F]{6}$/.test(shown) ? shown.toLowerCase() : "#000000"}
      onChange={(event) => push(event.target.value)}
      onBlur={(event) => {
        flush();
        onBlur?.(event);
      }}
    />
  );
}
