// A text field that keeps what is typed into it while typing goes on: the
// first key after a pause reaches the owner at once (so the document is
// marked edited as before), later keys draw the field alone and reach the
// owner together once typing pauses, the field loses the focus or goes, or
// anyone calls `sendHeldText` (before a save, an export, a question about
// unsaved work). A value the owner changes itself replaces the field's text.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ChangeEvent } from "react";
import { holdText } from "./heldText";

/** How long typing pauses before the held text goes to its owner. */
export const TEXT_PAUSE_MS = 300;

export interface HeldTextField {
  value: string;
  onChange(event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>): void;
  onBlur(): void;
}

interface Held {
  text: string;
  timer: ReturnType<typeof setTimeout>;
  release(): void;
}

export function useHeldText(value: string, commit: (text: string) => void, pauseMs = TEXT_PAUSE_MS): HeldTextField {
  const [text, setText] = useState(value);
  const commitRef = useRef(commit);
  /** The owner's value as the field last gave or took it. */
  const sent = useRef(value);
  const held = useRef<Held | null>(null);
  const lastKey = useRef(-Infinity);

  useLayoutEffect(() => {
    commitRef.current = commit;
  });

  const drop = useCallback(() => {
    const h = held.current;
    if (!h) return null;
    held.current = null;
    clearTimeout(h.timer);
    h.release();
    return h.text;
  }, []);

  const send = useCallback(() => {
    const typed = drop();
    if (typed === null) return;
    sent.current = typed;
    commitRef.current(typed);
  }, [drop]);

  // The owner's own change of the value (another record, a save's result
  // that differs, an undo) replaces what the field shows and holds.
  useLayoutEffect(() => {
    if (value === sent.current) return;
    drop();
    sent.current = value;
    setText(value);
  }, [value, drop]);

  // A field that goes hands on what it holds.
  useEffect(() => send, [send]);

  const onChange = useCallback(
    (event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => {
      const typed = event.target.value;
      setText(typed);
      const now = performance.now();
      const typing = now - lastKey.current < pauseMs;
      lastKey.current = now;
      if (!typing) {
        drop();
        sent.current = typed;
        commitRef.current(typed);
        return;
      }
      const h = held.current;
      if (h) clearTimeout(h.timer);
      const timer = setTimeout(send, pauseMs);
      if (h) Object.assign(h, { text: typed, timer });
      else held.current = { text: typed, timer, release: holdText(send) };
    },
    [pauseMs, send, drop],
  );

  return { value: text, onChange, onBlur: send };
}
