// The tag's place within its class: a number field committed on blur.
import { useState } from "react";

export interface TagOrderInputProps {
  value: number;
  maxOrder: number;
  onChange: (order: number) => void;
}

export function TagOrderInput({ value, maxOrder, onChange }: TagOrderInputProps) {
  const [text, setText] = useState(String(value));
  const [shown, setShown] = useState(value);
  // What the user typed is kept until it is committed, even if the order
  // changes meanwhile (another tag's move renumbering this one); until then
  // the field shows the live order.
  const [typing, setTyping] = useState(false);
  if (shown !== value) {
    setShown(value);
    if (!typing) setText(String(value));
  }
  /** Takes the field's own text at the blur, keys the page has not shown yet included. */
  const commit = (typed: string) => {
    setTyping(false);
    const trimmed = typed.trim();
    const parsed = /^[+-]?\d+$/.test(trimmed) ? parseInt(trimmed, 10) : Number.NaN;
    if (Number.isNaN(parsed) || parsed < 0) {
      setText(String(value));
      return;
    }
    const next = Math.min(parsed, maxOrder);
    setText(String(next));
    if (next !== value) onChange(next);
  };
  return (
    <label className="tag-order">
      Order
      <input
        type="number"
        min={0}
        max={maxOrder}
        aria-label="Order"
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          setTyping(true);
        }}
        onBlur={(event) => commit(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") event.currentTarget.blur();
        }}
      />
      <span className="editor-muted">/ {maxOrder}</span>
    </label>
  );
}
