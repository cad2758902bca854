// A text field that edits a local copy and commits it when it loses focus,
// and its sibling that reports every keystroke. Both keep what the author
// typed while their own earlier commits are still on their way through the store.
import { useEffect, useRef, type FocusEvent, type InputHTMLAttributes } from "react";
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
  const field = useRef<HTMLInputElement>(null);
  // A typed character the transform changes goes in already changed, before
  // the browser lays the field out for it: changing the text after the key
  // would lay the page out a second time for every key.
  useEffect(() => {
    const input = field.current;
    if (!input || !transform) return;
    const typeShaped = (event: InputEvent) => {
      if (event.inputType !== "insertText" || !event.data) return;
      const typed = transform(event.data);
      const { selectionStart: start, selectionEnd: end } = input;
      if (typed === event.data || start === null || end === null) return;
      const next = transform(input.value.slice(0, start) + typed + input.value.slice(end));
      if (input.maxLength >= 0 && next.length > input.maxLength) return;
      event.preventDefault();
      input.value = next;
      const caret = Math.min(start + typed.length, next.length);
      input.setSelectionRange(caret, caret);
      setLocal(next);
    };
    input.addEventListener("beforeinput", typeShaped);
    return () => input.removeEventListener("beforeinput", typeShaped);
  }, [transform, setLocal]);
  return (
    <input
      {...attributes}
      ref={field}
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
