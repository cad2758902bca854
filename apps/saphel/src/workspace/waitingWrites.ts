// Changes typed into a record, held until typing pauses and then written
// together: a record's file follows typing, not every key. Each record (one
// key) gathers its changes, in order, until `delayMs` pass without another;
// then they go to the record's write as one. `send` and `start` send what
// waits at once (before the record is read again, replaced or its pack
// closed, and when the window goes). Every caller of a gathered write hears
// how that write ended, so a failure is shown where the typing was; `start`
// also hears the failures of the writes under way, whose callers may have
// gone with their screen. A failure is handed to one `start` only, the
// first that waited for it, so it is told once however many waited.

/** A gathered write that failed: its key and what it failed with. */
export interface WriteFailure {
  key: string;
  error: unknown;
}

export interface WaitingWrites<C> {
  /**
   * Adds a change to what waits for `key`; `write` takes every change
   * gathered so far, in order, when the write is due. Resolves or rejects
   * with that write.
   */
  add(key: string, change: C, write: (changes: C[]) => Promise<void>): Promise<void>;
  /** Sends what waits for `key` to its write now; its failure is told to its callers and to `start`. */
  send(key: string): void;
  /**
   * Sends what waits for every key to its write now; resolves when those
   * writes and every write under way ended, with the failures among them
   * that no earlier `start` was handed.
   */
  start(): Promise<WriteFailure[]>;
  /** Whether a change waits or one sent by `start` or its timer is still being written. */
  busy(): boolean;
}

interface Waiting<C> {
  changes: C[];
  write: (changes: C[]) => Promise<void>;
  timer: ReturnType<typeof setTimeout>;
  done: Promise<void>;
  resolve(): void;
  reject(error: unknown): void;
}

export function createWaitingWrites<C>(delayMs: number): WaitingWrites<C> {
  const waiting = new Map<string, Waiting<C>>();
  /** Writes under way, each resolving with its failure (or undefined) once it ended. */
  const writing = new Set<Promise<WriteFailure | undefined>>();
  /** Failures already handed to a `start`. */
  const handed = new WeakSet<WriteFailure>();
  /** The failures among `ended` no `start` was handed yet, now handed to the caller. */
  const unhanded = (ended: (WriteFailure | undefined)[]): WriteFailure[] =>
    ended.filter((failure): failure is WriteFailure => {
      if (failure === undefined || handed.has(failure)) return false;
      handed.add(failure);
      return true;
    });

  /** Starts the key's write; resolves with its failure, or undefined. */
  const dispatch = (key: string): Promise<WriteFailure | undefined> => {
    const entry = waiting.get(key);
    if (!entry) return Promise.resolve(undefined);
    waiting.delete(key);
    clearTimeout(entry.timer);
    void entry.write(entry.changes).then(entry.resolve, entry.reject);
    const run = entry.done.then(
      () => undefined,
      (error: unknown) => ({ key, error: error ?? new Error("The write failed") }),
    );
    writing.add(run);
    void run.finally(() => writing.delete(run));
    return run;
  };

  return {
    add(key, change, write) {
      const entry = waiting.get(key);
      if (entry) {
        entry.changes.push(change);
        entry.write = write;
        clearTimeout(entry.timer);
        entry.timer = setTimeout(() => void dispatch(key), delayMs);
        return entry.done;
      }
      let resolve!: () => void;
      let reject!: (error: unknown) => void;
      const done = new Promise<void>((yes, no) => {
        resolve = yes;
        reject = no;
      });
      // Whoever added a change is told of a failure; the waiting itself never throws unheard.
      done.catch(() => undefined);
      const timer = setTimeout(() => void dispatch(key), delayMs);
      waiting.set(key, { changes: [change], write, timer, done, resolve, reject });
      return done;
    },

    send(key) {
      void dispatch(key);
    },

    async start() {
      for (const each of [...waiting.keys()]) void dispatch(each);
      return unhanded(await Promise.all(writing));
    },

    busy() {
      return waiting.size > 0 || writing.size > 0;
    },
  };
}
