// One lifecycle for every document a screen holds open: a map, the prop in
// the editor, a persona sheet, a campaign's party and scene-state files.
//
//   open  -> edit -> save -> close (or leave)
//
// Contract:
// - Opening is all or nothing. `open` first writes (or, by asking, gives up)
//   the open document's changes, then reads the document and hands it to
//   `show`; only when both succeed is it the open document. A document that
//   failed to open is never open and can never be saved over: the state says
//   "failed", `changed` and `save` do nothing until another open succeeds.
//   A failed read leaves another document that was open as it was.
// - Saving takes the document as it is at that moment (`capture`), turns it
//   into text (`serialise`, one replaceable step) and writes it. One save is
//   in flight at a time; a save asked for meanwhile runs once after it,
//   taking the latest state, so the latest state always wins.
// - A save is awaited before the same file is read again (reads and writes
//   of one file identity share one queue, across every lifecycle of the
//   page; a write takes its place in it when its state is taken), before
//   another document replaces the open one, and before `close` returns. A
//   screen whose view goes at once (an auto-saved document) calls `leave`:
//   the state is taken there and then and written (after a write in
//   flight, ahead of any later read of the file), and nothing is written for
//   that screen after it.
// - A document saved after a quiet time (`autoSaveMs`) has its pending save
//   written when it is replaced or closed. One without it (a sheet saved by
//   the user) is kept dirty until saved; replacing or closing it while dirty
//   asks `confirmDiscard`, and a "no" keeps it open.
// - Nothing is said saved before the write succeeded: `dirty` clears only
//   when the write of the latest change returns, and a failed write keeps it
//   dirty, sets `error` and is handed to the caller.
// - Opening, creating and closing run one after another in call order
//   (`turn` queues other work of the owner among them). A function run by
//   `turn` must not itself call `open`, `create`, `close` or `turn`.
// - Mounting a screen never writes: opening clears `dirty` and starts no save.
import { createKeyedQueue } from "../../workspace/keyedQueue";

export type DocumentStatus = "closed" | "opening" | "open" | "failed";

export interface DocumentState<K> {
  status: DocumentStatus;
  /** The open document's key; the key that failed while "failed"; null when closed. */
  key: K | null;
  /** Changes exist that are not yet written. */
  dirty: boolean;
  /** A write is in flight. */
  saving: boolean;
  /** The last failure to open or to save, as display text; cleared by the next success. */
  error: string | null;
}

export interface DocumentLifecycleOptions<K, D, R = D, T = string> {
  /** The file (or other place) a key names: reads and writes of one identity never overlap. */
  identity(key: K): string;
  /** Reads the whole document, or fails: a missing or damaged document throws. */
  read(key: K): Promise<R>;
  /** The open document as it is now; null when there is nothing to write. */
  capture(key: K): D | null;
  /** The document's text as written (or what `write` takes to write it). */
  serialise(document: D): T | Promise<T>;
  /** Writes the text whole in place of what the key's place held. */
  write(key: K, text: T): Promise<void>;
  /** Called after a write succeeded, with what was written. */
  saved?(key: K, document: D): void;
  /** Quiet time after the last change before it is written; without it only `save` writes. */
  autoSaveMs?: number;
  /** Asked before unsaved changes of a document without auto-save are dropped; false keeps it open. */
  confirmDiscard?(key: K): boolean | Promise<boolean>;
  /** Display text of a failure. */
  describe?(error: unknown): string;
  /** Told after every change of the state. */
  onState?(state: DocumentState<K>): void;
}

export interface DocumentLifecycle<K, R> {
  state(): DocumentState<K>;
  /**
   * Reads the document and shows it; it is then the open document. False when
   * the user kept the unsaved document that was open. Throws the failure of
   * the read, of writing the replaced document, or of `show`.
   */
  open(key: K, show: (document: R) => void | Promise<void>): Promise<boolean>;
  /** Makes a document that exists only here the open one (dirty: nothing is written yet). */
  create(key: K, show: () => void | Promise<void>): Promise<boolean>;
  /** Marks a change of the open document; with auto-save, its write is due after the quiet time. */
  changed(): void;
  /** Writes the open document now (after a write in flight); resolves when the latest state is written. */
  save(): Promise<void>;
  /** Writes a pending auto-save now and waits for every write in flight. */
  flush(): Promise<void>;
  /** Writes or gives up (by asking) the open document's changes, then holds no document. */
  close(): Promise<boolean>;
  /**
   * The screen showing the document goes now: unsaved changes are taken at
   * once and written, and the document is closed at once. The promise tells
   * how that last write ended.
   */
  leave(): Promise<void>;
  /** Holds no document at once: a pending write is dropped (the document went, e.g. it was deleted). */
  discard(): void;
  /** Marks a document that could not be opened for display: nothing is open and nothing is written. */
  fail(key: K, error: unknown): void;
  /** Runs owner work in turn with opening, creating and closing. */
  turn<T>(work: () => Promise<T>): Promise<T>;
}

/** Reads and writes of one document identity run one after another, page-wide. */
const fileTurns = createKeyedQueue();

/** Runs a read or write of a document's place after every one queued before it for that place. */
export function inDocumentTurn<T>(identity: string, task: () => Promise<T>): Promise<T> {
  return fileTurns(identity, task);
}

function defaultDescribe(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function createDocumentLifecycle<K, D, R = D, T = string>(
  options: DocumentLifecycleOptions<K, D, R, T>,
): DocumentLifecycle<K, R> {
  const describe = options.describe ?? defaultDescribe;
  let state: DocumentState<K> = { status: "closed", key: null, dirty: false, saving: false, error: null };
  let turns: Promise<unknown> = Promise.resolve();
  let timer: ReturnType<typeof setTimeout> | null = null;
  /**
   * The quiet time's one timer is not set again for each change (a brush
   * stroke changes a map every frame, and every timer is an object the
   * browser must collect): a change notes when the quiet time ends and the
   * change count, and a timer that finds later changes waits out the rest.
   */
  let quietUntil = 0;
  let changesWhenArmed = 0;
  /** Counts changes of the open document; `written` is the count the last successful write held. */
  let changes = 0;
  let written = 0;
  let inFlight: Promise<void> | null = null;
  let followUp: Promise<void> | null = null;
  /** Bumps when the open document changes: a write of an older one does not touch the state. */
  let generation = 0;

  const update = (next: Partial<DocumentState<K>>) => {
    state = { ...state, ...next };
    options.onState?.(state);
  };

  const cancelTimer = () => {
    if (timer) clearTimeout(timer);
    timer = null;
  };

  const armQuietTime = (ms: number) => {
    changesWhenArmed = changes;
    timer = setTimeout(() => {
      timer = null;
      // Changes since the timer was set: the quiet time runs from the last of them.
      const left = changes === changesWhenArmed ? 0 : Math.min(quietUntil - performance.now(), options.autoSaveMs ?? 0);
      if (left > 0) {
        armQuietTime(left);
        return;
      }
      // The failure is in the state, where the screen shows it.
      save().catch(() => undefined);
    }, ms);
  };

  const resetTo = (next: Partial<DocumentState<K>>) => {
    cancelTimer();
    generation += 1;
    changes = 0;
    written = 0;
    followUp = null;
    update({ dirty: false, ...next });
  };

  interface Taken {
    key: K;
    generation: number;
    count: number;
    document: D;
  }

  /** The open document as it is now, with the change count it holds; null when there is nothing to write. */
  const take = (): Taken | null => {
    const { key } = state;
    if (state.status !== "open" || key === null) return null;
    const document = options.capture(key);
    return document === null ? null : { key, generation, count: changes, document };
  };

  /** Writes a taken state. Its place in the file's turn is held from this call, so a read queued later finds it written. */
  const writeTaken = async ({ key, generation: mine, count, document }: Taken): Promise<void> => {
    if (mine === generation) update({ saving: true });
    try {
      await inDocumentTurn(options.identity(key), async () => options.write(key, await options.serialise(document)));
    } catch (error) {
      if (mine === generation) update({ saving: false, dirty: true, error: describe(error) });
      throw error;
    }
    if (mine !== generation) return;
    written = Math.max(written, count);
    update({ saving: false, dirty: changes !== written, error: null });
    options.saved?.(key, document);
  };

  const writeOnce = async (): Promise<void> => {
    // Taken now, before any wait: what is shown at this moment is what is written.
    const taken = take();
    if (taken) await writeTaken(taken);
  };

  const save = (): Promise<void> => {
    cancelTimer();
    if (state.status !== "open") return Promise.resolve();
    if (inFlight) {
      // One write at a time; the next one takes the state at its own start.
      // Callers joining later share it until it starts; after that they queue the next one.
      followUp ??= inFlight
        .catch(() => undefined)
        .then(() => {
          followUp = null;
          return save();
        });
      return followUp;
    }
    const run = writeOnce().finally(() => {
      if (inFlight === run) inFlight = null;
    });
    inFlight = run;
    return run;
  };

  const settle = async (): Promise<void> => {
    // Waits for the writes in flight; their failures were told to whoever asked for them.
    while (inFlight || followUp) await (followUp ?? inFlight)?.catch(() => undefined);
  };

  const flush = async (): Promise<void> => {
    const due = timer !== null || (options.autoSaveMs !== undefined && state.dirty && state.status === "open");
    if (due) await save();
    await settle();
    if (options.autoSaveMs !== undefined && state.dirty && state.status === "open") await save();
  };

  /** Writes or gives up the open document's changes; false keeps it. Throws when its write fails. */
  const release = async (): Promise<boolean> => {
    if (state.status !== "open") return true;
    if (options.autoSaveMs !== undefined) {
      await flush();
      return true;
    }
    await settle();
    if (state.dirty && options.confirmDiscard && state.key !== null) return await options.confirmDiscard(state.key);
    return true;
  };

  /** Shows a document; it is open once shown, unless the screen left meanwhile. */
  const showing = async (key: K, show: () => void | Promise<void>): Promise<boolean> => {
    resetTo({ status: "opening", key, error: null });
    const mine = generation;
    try {
      await show();
    } catch (error) {
      if (mine === generation) resetTo({ status: "failed", key, error: describe(error) });
      throw error;
    }
    if (mine !== generation) return false;
    resetTo({ status: "open", key });
    return true;
  };

  const turn = <T>(work: () => Promise<T>): Promise<T> => {
    const result = turns.then(work, work);
    turns = result.catch(() => undefined);
    return result;
  };

  return {
    state: () => state,

    open(key, show) {
      return turn(async () => {
        // The open document's changes are written (or given up) first; it stays open until the other is shown.
        if (!(await release())) return false;
        const sameFile =
          state.status === "open" && state.key !== null && options.identity(state.key) === options.identity(key);
        let document: R;
        try {
          document = await inDocumentTurn(options.identity(key), () => options.read(key));
        } catch (error) {
          // Another open document stays open; otherwise nothing is, and this one is marked failed.
          if (state.status === "open" && !sameFile) update({ error: describe(error) });
          else resetTo({ status: "failed", key, error: describe(error) });
          throw error;
        }
        return showing(key, () => show(document));
      });
    },

    create(key, show) {
      return turn(async () => {
        if (!(await release())) return false;
        if (!(await showing(key, show))) return false;
        changes = 1;
        update({ dirty: true });
        return true;
      });
    },

    changed() {
      if (state.status !== "open") return;
      changes += 1;
      if (!state.dirty) update({ dirty: true });
      if (options.autoSaveMs === undefined) return;
      quietUntil = performance.now() + options.autoSaveMs;
      if (timer === null) armQuietTime(options.autoSaveMs);
    },

    save,
    flush,

    close() {
      return turn(async () => {
        if (!(await release())) return false;
        resetTo({ status: "closed", key: null });
        return true;
      });
    },

    leave() {
      let last: Promise<void> = Promise.resolve();
      if (state.status === "open" && state.dirty) {
        if (inFlight) {
          // A later save would find the document closed: its state is taken now and written after the one in flight.
          cancelTimer();
          const taken = take();
          if (taken) last = writeTaken(taken);
        } else {
          last = save();
        }
      }
      resetTo({ status: "closed", key: null });
      return last;
    },

    discard() {
      resetTo({ status: "closed", key: null });
    },

    fail(key, error) {
      resetTo({ status: "failed", key, error: describe(error) });
    },

    turn,
  };
}
