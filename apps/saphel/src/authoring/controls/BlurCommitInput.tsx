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

/** Commits on blur, once per blur, also when nothing changed. */
export function BlurCommitInput({ value, onChange, transform, onBlur, ...attributes }: BlurCommitInputProps) {
  const { local, setLocal, sent } = useEchoedValue(value ?? "");
  return (
    <input
      {...attributes}
      value={local}
      onChange={(event) => setLocal(transform ? transform(event.target.value) : event.target.value)}
      onBlur={(event: FocusEvent<HTMLInputElement>) => {
        sent(local);
        onChange(local);
        onBlur?.(event);
      }}
    />
  );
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
