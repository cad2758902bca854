// The document lifecycle against a disk whose reads and writes are held until
// the test lets them go, so each order of open, edit, save, replace and close
// is tried exactly, without timing.
import { afterEach, describe, expect, it, vi } from "vitest";
import { createDocumentLifecycle, type DocumentLifecycleOptions } from "./documentLifecycle";

interface Held<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}

function held<T>(): Held<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** Lets every queued promise callback run. */
const settle = () => new Promise<void>((resolve) => setImmediate(resolve));

/** A disk of named texts; each read and write waits until the test releases it. */
function heldDisk(initial: Record<string, string>) {
  const files = new Map(Object.entries(initial));
  const reads: { key: string; gate: Held<void> }[] = [];
  const writes: { key: string; text: string; gate: Held<void> }[] = [];
  return {
    files,
    reads,
    writes,
    async read(key: string): Promise<string> {
      const gate = held<void>();
      reads.push({ key, gate });
      await gate.promise;
      const text = files.get(key);
      if (text === undefined) throw new Error(`${key} is missing`);
      if (text.startsWith("!")) throw new Error(`${key} is broken`);
      return text;
    },
    async write(key: string, text: string): Promise<void> {
      const gate = held<void>();
      writes.push({ key, text, gate });
      await gate.promise;
      files.set(key, text);
    },
    /** Releases the oldest held read and lets it finish. */
    async releaseRead(): Promise<void> {
      await settle();
      const next = reads.find((r) => !released.has(r.gate));
      if (!next) throw new Error("no read is held");
      released.add(next.gate);
      next.gate.resolve();
      await settle();
    },
    async releaseWrite(fail?: Error): Promise<void> {
      await settle();
      const next = writes.find((w) => !released.has(w.gate));
      if (!next) throw new Error("no write is held");
      released.add(next.gate);
      if (fail) next.gate.reject(fail);
      else next.gate.resolve();
      await settle();
    },
    pendingWrites: () => writes.filter((w) => !released.has(w.gate)).length,
    pendingReads: () => reads.filter((r) => !released.has(r.gate)).length,
  };
}
const released = new Set<Held<void>>();

/** Each screen names its files apart: the page-wide file turns outlive a test. */
let screens = 0;

/** A screen holding one text document: `shown` is what it shows, edits change it. */
function screen(disk: ReturnType<typeof heldDisk>, extra: Partial<DocumentLifecycleOptions<string, string>> = {}) {
  const view = { shown: null as string | null };
  const place = `screen${++screens}`;
  const lifecycle = createDocumentLifecycle<string, string>({
    identity: (key) => `${place}/${key}`,
    read: (key) => disk.read(key),
    capture: () => view.shown,
    serialise: (text) => text,
    write: (key, text) => disk.write(key, text),
    ...extra,
  });
  const show = (text: string) => {
    view.shown = text;
  };
  const edit = (text: string) => {
    view.shown = text;
    lifecycle.changed();
  };
  /** Opens `key` and lets its read through. */
  const openNow = async (key: string) => {
    const opening = lifecycle.open(key, show);
    await disk.releaseRead();
    await opening;
  };
  return { view, lifecycle, show, edit, openNow };
}

afterEach(() => {
  vi.useRealTimers();
});

describe("opening", () => {
  it.each([
    { name: "a missing document", files: {} as Record<string, string>, key: "a" },
    { name: "a damaged document", files: { a: "!garbage" } as Record<string, string>, key: "a" },
  ])("$name is never open and never written", async ({ files, key }) => {
    const disk = heldDisk(files);
    const { lifecycle, edit } = screen(disk);
    const opening = lifecycle.open(key, () => {
      throw new Error("must not be shown");
    });
    await disk.releaseRead();
    await expect(opening).rejects.toThrow(key);
    expect(lifecycle.state()).toMatchObject({ status: "failed", key, dirty: false });
    edit("bare tile");
    await lifecycle.save();
    await lifecycle.flush();
    expect(disk.pendingWrites()).toBe(0);
    expect(disk.files.get(key)).toBe(files[key]);
  });

  it("a failed read of another document leaves the open one open and editable", async () => {
    const disk = heldDisk({ a: "A", b: "!broken" });
    const { lifecycle, show, edit, view, openNow } = screen(disk);
    await openNow("a");
    const second = lifecycle.open("b", show);
    await disk.releaseRead();
    await expect(second).rejects.toThrow("b is broken");
    expect(lifecycle.state()).toMatchObject({ status: "open", key: "a", error: "b is broken" });
    expect(view.shown).toBe("A");
    edit("A2");
    const saving = lifecycle.save();
    await disk.releaseWrite();
    await saving;
    expect(disk.files.get("a")).toBe("A2");
    expect(disk.files.get("b")).toBe("!broken");
  });

  it("a failure while showing leaves nothing open", async () => {
    const disk = heldDisk({ a: "A" });
    const { lifecycle, edit } = screen(disk);
    const opening = lifecycle.open("a", () => {
      throw new Error("no scene");
    });
    await disk.releaseRead();
    await expect(opening).rejects.toThrow("no scene");
    expect(lifecycle.state()).toMatchObject({ status: "failed", key: "a", error: "no scene" });
    edit("half shown");
    await lifecycle.flush();
    expect(disk.writes).toHaveLength(0);
  });

  it("opening writes nothing and leaves the document clean", async () => {
    vi.useFakeTimers();
    const disk = heldDisk({ a: "A" });
    const { lifecycle, show } = screen(disk, { autoSaveMs: 500 });
    const opening = lifecycle.open("a", show);
    await vi.waitFor(() => expect(disk.pendingReads()).toBe(1));
    disk.reads[0]!.gate.resolve();
    await opening;
    await vi.runAllTimersAsync();
    expect(lifecycle.state()).toMatchObject({ status: "open", dirty: false });
    expect(disk.writes).toHaveLength(0);
  });
});

describe("saving", () => {
  it("one write at a time; saves asked meanwhile write the latest state once", async () => {
    const disk = heldDisk({ a: "v0" });
    const { lifecycle, edit, openNow } = screen(disk);
    await openNow("a");
    edit("v1");
    const first = lifecycle.save();
    edit("v2");
    const second = lifecycle.save();
    edit("v3");
    const third = lifecycle.save();
    await settle();
    expect(disk.pendingWrites()).toBe(1);
    expect(lifecycle.state()).toMatchObject({ dirty: true, saving: true });
    await disk.releaseWrite();
    await first;
    // The follow-up takes the state at its own start: v3, not v2.
    expect(disk.writes.map((w) => w.text)).toEqual(["v1", "v3"]);
    expect(lifecycle.state().dirty).toBe(true);
    await disk.releaseWrite();
    await Promise.all([second, third]);
    expect(disk.files.get("a")).toBe("v3");
    expect(lifecycle.state()).toMatchObject({ dirty: false, saving: false, error: null });
  });

  it("an edit made while a write is in flight keeps the document dirty after it", async () => {
    const disk = heldDisk({ a: "v0" });
    const { lifecycle, edit, openNow } = screen(disk);
    await openNow("a");
    edit("v1");
    const saving = lifecycle.save();
    edit("v2");
    await disk.releaseWrite();
    await saving;
    expect(lifecycle.state().dirty).toBe(true);
  });

  it("a failed write keeps the changes dirty, tells the caller and shows the failure", async () => {
    const disk = heldDisk({ a: "v0" });
    const { lifecycle, edit, openNow } = screen(disk);
    await openNow("a");
    edit("v1");
    const refused = expect(lifecycle.save()).rejects.toThrow("disk full");
    await disk.releaseWrite(new Error("disk full"));
    await refused;
    expect(lifecycle.state()).toMatchObject({ status: "open", dirty: true, error: "disk full" });
    const again = lifecycle.save();
    await disk.releaseWrite();
    await again;
    expect(lifecycle.state()).toMatchObject({ dirty: false, error: null });
    expect(disk.files.get("a")).toBe("v1");
  });

  it("the text is made by the replaceable serialise step, even when it is asynchronous", async () => {
    const disk = heldDisk({ a: "v0" });
    const { lifecycle, edit, openNow } = screen(disk, { serialise: async (text) => Promise.resolve(`<${text}>`) });
    await openNow("a");
    edit("v1");
    const saving = lifecycle.save();
    // Captured before serialising: a change during it is not in this write.
    edit("v2");
    await disk.releaseWrite();
    await saving;
    expect(disk.files.get("a")).toBe("<v1>");
  });

  /** "a" (holding "v0") opened with a quiet time of 500 ms before its auto-save, on fake timers. */
  async function openAutoSaved() {
    vi.useFakeTimers();
    const disk = heldDisk({ a: "v0" });
    const opened = screen(disk, { autoSaveMs: 500 });
    const opening = opened.lifecycle.open("a", opened.show);
    await vi.waitFor(() => expect(disk.pendingReads()).toBe(1));
    disk.reads[0]!.gate.resolve();
    await opening;
    return { disk, edit: opened.edit };
  }

  it("auto-save writes once after the quiet time that follows the last change", async () => {
    const { disk, edit } = await openAutoSaved();
    edit("v1");
    await vi.advanceTimersByTimeAsync(400);
    edit("v2");
    await vi.advanceTimersByTimeAsync(400);
    expect(disk.writes).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(100);
    expect(disk.writes.map((w) => w.text)).toEqual(["v2"]);
  });

  it("a stroke changing the document every frame sets a timer for its quiet time only now and then", async () => {
    const { disk, edit } = await openAutoSaved();
    const timers = vi.spyOn(globalThis, "setTimeout");
    // Two seconds of a brush stroke at 60 frames a second.
    for (let frame = 1; frame <= 120; frame++) {
      edit(`v${frame}`);
      await vi.advanceTimersByTimeAsync(16);
    }
    expect(timers.mock.calls.filter(([, ms]) => typeof ms === "number" && ms > 0).length).toBeLessThanOrEqual(8);
    expect(disk.writes).toHaveLength(0);
    // The quiet time still runs from the last change: nothing a millisecond before its end.
    await vi.advanceTimersByTimeAsync(500 - 16 - 1);
    expect(disk.writes).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(disk.writes.map((w) => w.text)).toEqual(["v120"]);
    timers.mockRestore();
  });
});

describe("replacing and closing", () => {
  /** Opens "a" with auto-save and leaves an edit pending. */
  async function openWithPendingEdit(files: Record<string, string>) {
    const disk = heldDisk(files);
    const s = screen(disk, { autoSaveMs: 60_000 });
    await s.openNow("a");
    s.edit("A-edited");
    return { disk, ...s };
  }

  it.each([
    {
      name: "reopening the same document reads it only after its pending save is written",
      act: (l: ReturnType<typeof screen>) => l.lifecycle.open("a", l.show),
      steps: ["write", "read"],
      shown: "A-edited",
    },
    {
      name: "opening another document writes the pending save of the open one before reading the other",
      act: (l: ReturnType<typeof screen>) => l.lifecycle.open("b", l.show),
      steps: ["write", "read"],
      shown: "B",
    },
    {
      name: "closing writes the pending save before it returns",
      act: (l: ReturnType<typeof screen>) => l.lifecycle.close(),
      steps: ["write"],
      shown: "A-edited",
    },
  ])("$name", async ({ act, steps, shown }) => {
    const s = await openWithPendingEdit({ a: "A", b: "B" });
    let done = false;
    const acting = act(s).then((result) => {
      done = true;
      return result;
    });
    for (const step of steps) {
      await settle();
      expect(done).toBe(false);
      if (step === "write") {
        expect(s.disk.pendingReads()).toBe(0);
        await s.disk.releaseWrite();
      } else {
        await s.disk.releaseRead();
      }
    }
    await expect(acting).resolves.toBe(true);
    expect(s.disk.files.get("a")).toBe("A-edited");
    expect(s.view.shown).toBe(shown);
    expect(s.disk.pendingWrites()).toBe(0);
  });

  it("leaving takes the state at once, writes it, and writes nothing for the view after it", async () => {
    const s = await openWithPendingEdit({ a: "A" });
    const leaving = s.lifecycle.leave();
    expect(s.lifecycle.state()).toMatchObject({ status: "closed", key: null });
    // The next view starts bare before it reopens the file: none of that is written.
    s.edit("bare tile");
    const reopening = s.lifecycle.open("a", s.show);
    await settle();
    expect(s.disk.pendingReads()).toBe(0);
    await s.disk.releaseWrite();
    await leaving;
    await s.disk.releaseRead();
    await reopening;
    expect(s.view.shown).toBe("A-edited");
    await s.lifecycle.flush();
    expect(s.disk.writes.map((w) => w.text)).toEqual(["A-edited"]);
  });

  it("leaving while a write is in flight takes the state at once and writes it after that write, before a read", async () => {
    const s = await openWithPendingEdit({ a: "A" });
    const first = s.lifecycle.save();
    await settle();
    expect(s.disk.writes.map((w) => w.text)).toEqual(["A-edited"]);
    s.edit("A-edited-again");
    const leaving = s.lifecycle.leave();
    // The next view starts bare and reopens the file: it reads only after both writes.
    s.edit("bare tile");
    const reopening = s.lifecycle.open("a", s.show);
    await s.disk.releaseWrite();
    await first;
    expect(s.disk.pendingReads()).toBe(0);
    await s.disk.releaseWrite();
    await leaving;
    await s.disk.releaseRead();
    await expect(reopening).resolves.toBe(true);
    expect(s.view.shown).toBe("A-edited-again");
    expect(s.disk.writes.map((w) => w.text)).toEqual(["A-edited", "A-edited-again"]);
  });

  it("a view that leaves while its document is being shown does not hold it open", async () => {
    const disk = heldDisk({ a: "A" });
    const s = screen(disk, { autoSaveMs: 60_000 });
    const shown = held<void>();
    const opening = s.lifecycle.open("a", async (text) => {
      s.show(text);
      await shown.promise;
    });
    await disk.releaseRead();
    await s.lifecycle.leave();
    shown.resolve();
    await expect(opening).resolves.toBe(false);
    expect(s.lifecycle.state().status).toBe("closed");
    s.edit("gone");
    await s.lifecycle.flush();
    expect(disk.writes).toHaveLength(0);
  });

  it("a replaced document whose save fails stays open with its changes", async () => {
    const s = await openWithPendingEdit({ a: "A", b: "B" });
    const refused = expect(s.lifecycle.open("b", s.show)).rejects.toThrow("read-only");
    await s.disk.releaseWrite(new Error("read-only"));
    await refused;
    expect(s.disk.pendingReads()).toBe(0);
    expect(s.lifecycle.state()).toMatchObject({ status: "open", key: "a", dirty: true, error: "read-only" });
    expect(s.view.shown).toBe("A-edited");
  });

  it("a write of a closed document does not mark the next one saved", async () => {
    const s = await openWithPendingEdit({ a: "A", b: "B" });
    const saving = s.lifecycle.save();
    s.lifecycle.discard();
    const opening = s.lifecycle.open("b", s.show);
    await s.disk.releaseWrite();
    await saving;
    await s.disk.releaseRead();
    await opening;
    s.edit("B-edited");
    expect(s.lifecycle.state()).toMatchObject({ key: "b", dirty: true });
  });

  it.each([
    { answer: false, status: "open", key: "a", shown: "A-edited" },
    { answer: true, status: "open", key: "b", shown: "B" },
  ])("a sheet without auto-save asks before its changes are dropped (answer $answer)", async (row) => {
    const disk = heldDisk({ a: "A", b: "B" });
    const confirmDiscard = vi.fn(() => row.answer);
    const s = screen(disk, { confirmDiscard });
    await s.openNow("a");
    s.edit("A-edited");
    const replacing = s.lifecycle.open("b", s.show);
    if (row.answer) await disk.releaseRead();
    await expect(replacing).resolves.toBe(row.answer);
    expect(confirmDiscard).toHaveBeenCalledWith("a");
    expect(s.lifecycle.state()).toMatchObject({ status: row.status, key: row.key });
    expect(s.view.shown).toBe(row.shown);
    expect(disk.writes).toHaveLength(0);
  });

  it("a created document is dirty until its first write returns", async () => {
    const disk = heldDisk({});
    const s = screen(disk);
    await s.lifecycle.create("new", () => s.show("fresh"));
    expect(s.lifecycle.state()).toMatchObject({ status: "open", key: "new", dirty: true });
    const saving = s.lifecycle.save();
    await disk.releaseWrite();
    await saving;
    expect(disk.files.get("new")).toBe("fresh");
    expect(s.lifecycle.state().dirty).toBe(false);
  });

  it("opens and closes run in call order", async () => {
    const disk = heldDisk({ a: "A", b: "B" });
    const s = screen(disk);
    const order: string[] = [];
    const first = s.lifecycle.open("a", (t) => void order.push(t));
    const closing = s.lifecycle.close().then(() => order.push("closed"));
    const second = s.lifecycle.open("b", (t) => void order.push(t));
    await disk.releaseRead();
    await disk.releaseRead();
    await Promise.all([first, closing, second]);
    expect(order).toEqual(["A", "closed", "B"]);
    expect(s.lifecycle.state()).toMatchObject({ status: "open", key: "b" });
  });
});
