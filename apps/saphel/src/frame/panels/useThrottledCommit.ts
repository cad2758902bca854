// A control's value on its way to a store that saves or broadcasts on every
// change: while the user drags or types, the store hears at most about ten
// changes a second and always the last one; the control shows the value
// being dragged (its draft) until the store has it.
import { useEffect, useMemo, useRef, useState } from "react";
import { createThrottle } from "./throttle";

export const COMMIT_INTERVAL_MS = 100;

export interface ThrottledCommit<T> {
  /** The value being dragged or typed that the store has not taken yet. */
  draft: T | undefined;
  push(value: T): void;
  /** Sends a waiting value at once (on release, blur or Enter). */
  flush(): void;
}

export function useThrottledCommit<T>(commit: (value: T) => void, intervalMs = COMMIT_INTERVAL_MS): ThrottledCommit<T> {
  const commitRef = useRef(commit);
  useEffect(() => {
    commitRef.current = commit;
  });
  const [draft, setDraft] = useState<{ value: T } | null>(null);
  const throttle = useMemo(
    () =>
      createThrottle<T>((value, settled) => {
        commitRef.current(value);
        if (settled) setDraft(null);
      }, intervalMs),
    [intervalMs],
  );
  // A value still waiting when the control goes is sent, never dropped.
  useEffect(() => () => throttle.flush(), [throttle]);
  return {
    draft: draft?.value,
    push(value) {
      setDraft({ value });
      throttle.push(value);
    },
    flush: throttle.flush,
  };
}
