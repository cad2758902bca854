// A text field that edits a local copy and commits it when it loses focus,
// and its sibling that reports every keystroke. Both keep what the author
// typed while their own earlier commits are still on their way through the store.
import type { FocusEvent, InputHTMLAttributes } from "react";
import { useEchoedValue } from "./useEchoedText";

type InputAttributes = Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange" | "defaultValue">;

export interface BlurCommitInputProps extends InputAttributes {
  value: string | undefined;
  onChange: (value: string) => void;
  /** Applied to every keystroke (the tag name upper-cases). */
  transform?: (value: string) => string;
}

/**
 * Commits on blur, once per blur, also when nothing changed. What is
 * committed is the field's own text at that moment, so keys typed just
 * before the blur count even when the page had no time to show them yet.
 */
export function BlurCommitInput({ value, onChange, transform, onBlur, ...attributes }: BlurCommitInputProps) {
  const { local, setLocal, sent } = useEchoedValue(value ?? "");
  const shaped = (text: string) => (transform ? transform(text) : text);
  return (
    <input
      {...attributes}
      value={local}
      onChange={(event) => {
        const input = event.currentTarget;
        const next = shaped(input.value);
        if (next !== input.value) keepCaret(input, next);
        setLocal(next);
      }}
      onBlur={(event: FocusEvent<HTMLInputElement>) => {
        const typed = shaped(event.currentTarget.value);
        sent(typed);
        onChange(typed);
        onBlur?.(event);
      }}
    />
  );
}

/** Puts transformed text in the field in place, the caret where the user typed (not at the end). */
function keepCaret(input: HTMLInputElement, text: string): void {
  const { selectionStart, selectionEnd, selectionDirection } = input;
  input.value = text;
  if (selectionStart === null || selectionEnd === null) return;
  const end = Math.min(selectionEnd, text.length);
  input.setSelectionRange(Math.min(selectionStart, end), end, selectionDirection ?? undefined);
}

export interface InstantTextInputProps extends InputAttributes {
  value: string | undefined;
  onChange: (value: string) => void;
}

/** Reports every keystroke. */
export function InstantTextInput({ value, onChange, ...attributes }: InstantTextInputProps) {
  const { local, setLocal, sent } = useEchoedValue(value ?? "");
  return (
    <input
      {...attributes}
      value={local}
      onChange={(event) => {
        const next = event.target.value;
        setLocal(next);
        sent(next);
        onChange(next);
      }}
    />
  );
}
