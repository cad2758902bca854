// Passes values on at most once per interval while they keep coming, and
// always passes the last one on: the first value of a burst goes at once,
// the values in between are folded into one sent when the interval is over.

export interface Throttle<T> {
  /** Offers a value; it is sent now or at the end of the running interval. */
  push(value: T): void;
  /** Sends a value still waiting, at once. */
  flush(): void;
  /** Forgets a value still waiting, without sending it. */
  cancel(): void;
}

/** `send` is told whether nothing is left waiting after this value. */
export function createThrottle<T>(
  send: (value: T, settled: boolean) => void,
  intervalMs: number,
  now: () => number = () => Date.now(),
): Throttle<T> {
  let last = Number.NEGATIVE_INFINITY;
  let waiting: { value: T } | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const fire = () => {
    if (timer) clearTimeout(timer);
    timer = null;
    if (!waiting) return;
    const { value } = waiting;
    waiting = null;
    last = now();
    send(value, true);
  };

  return {
    push(value) {
      const since = now() - last;
      if (!timer && since >= intervalMs) {
        last = now();
        send(value, true);
        return;
      }
      waiting = { value };
      if (!timer) timer = setTimeout(fire, Math.max(0, intervalMs - since));
    },
    flush: fire,
    cancel() {
      if (timer) clearTimeout(timer);
      timer = null;
      waiting = null;
    },
  };
}
