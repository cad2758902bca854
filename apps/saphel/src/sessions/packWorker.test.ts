import { afterEach, describe, expect, it, vi } from "vitest";
import { packBytes, unpackBytes } from "./packedText";
import { packBytesOffThread, packTimeLimitMs, type PackReply } from "./packWorker";

const LIMIT = 64 * 1024 * 1024;

/** Bytes of a grid of rolling heights, as a map's are. */
function gridBytes(): Uint8Array<ArrayBuffer> {
  const heights = Float64Array.from({ length: 5_000 }, (_, i) => Math.sin(i * 0.013) * 2.5);
  return new Uint8Array(heights.buffer);
}

type Behaviour =
  "answers" | "fails to start" | "fails" | "cannot read the bytes" | "answers an error" | "never answers";

/** Whether packed text unpacks to the grid's bytes. */
async function holdsGrid(packed: string): Promise<boolean> {
  return Buffer.from(await unpackBytes(packed, LIMIT)).equals(gridBytes());
}

/** A stand-in for the browser's Worker that behaves as told once it is given the bytes. */
function fakeWorker(behaviour: Behaviour) {
  const made: FakeWorker[] = [];
  class FakeWorker {
    onmessage: ((event: MessageEvent<PackReply>) => void) | null = null;
    onerror: ((event: Event) => void) | null = null;
    onmessageerror: ((event: MessageEvent) => void) | null = null;
    terminated = false;
    transferred: Transferable[] = [];
    constructor() {
      if (behaviour === "fails to start") throw new Error("no workers here");
      made.push(this);
    }
    postMessage(bytes: Uint8Array<ArrayBuffer>, transfer: Transferable[] = []) {
      this.transferred = transfer;
      const copy = bytes.slice();
      queueMicrotask(() => {
        if (behaviour === "fails") this.onerror?.(Object.assign(new Event("error"), { message: "script failed" }));
        else if (behaviour === "cannot read the bytes") this.onmessageerror?.(new MessageEvent("messageerror"));
        else if (behaviour === "answers an error")
          this.onmessage?.(new MessageEvent("message", { data: { error: "out of memory" } }));
        else if (behaviour === "never answers") return;
        else void packBytes(copy).then((packed) => this.onmessage?.(new MessageEvent("message", { data: { packed } })));
      });
    }
    terminate() {
      this.terminated = true;
    }
  }
  vi.stubGlobal("Worker", FakeWorker);
  return made;
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("packBytesOffThread", () => {
  it("packs in the worker, hands the bytes over rather than copying them, and stops the worker", async () => {
    const made = fakeWorker("answers");
    const packed = await packBytesOffThread(gridBytes);
    expect(await holdsGrid(packed)).toBe(true);
    expect(made).toHaveLength(1);
    expect(made[0].transferred).toHaveLength(1);
    expect(made[0].terminated).toBe(true);
  });

  it.each<Behaviour>(["fails to start", "fails", "cannot read the bytes"])(
    "packs on the page's thread when the worker %s (bytes handed over are made again)",
    async (behaviour) => {
      const made = fakeWorker(behaviour);
      const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
      const makeBytes = vi.fn(gridBytes);
      const packed = await packBytesOffThread(makeBytes);
      expect(await holdsGrid(packed)).toBe(true);
      expect(warn).toHaveBeenCalledWith(
        expect.stringContaining("pack worker"),
        ...(behaviour === "fails to start" ? [expect.anything()] : []),
      );
      expect(makeBytes).toHaveBeenCalledTimes(behaviour === "fails to start" ? 1 : 2);
      expect(made.every((worker) => worker.terminated)).toBe(true);
    },
  );

  it("stops a worker that never answers once the time for its bytes is up, and packs on the page's thread", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const made = fakeWorker("never answers");
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const makeBytes = vi.fn(gridBytes);
    let packed: string | null = null;
    void packBytesOffThread(makeBytes).then((text) => (packed = text));
    const limit = packTimeLimitMs(gridBytes().byteLength);
    await vi.advanceTimersByTimeAsync(limit - 1);
    expect([packed, made[0].terminated, makeBytes.mock.calls.length]).toEqual([null, false, 1]);
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(() => expect(packed).not.toBeNull());
    expect(await holdsGrid(packed!)).toBe(true);
    expect(made[0].terminated).toBe(true);
    expect(makeBytes).toHaveBeenCalledTimes(2);
    expect(warn).toHaveBeenCalledWith(expect.stringContaining(`no answer in ${limit} ms`));
  });

  it("gives a big map's bytes more time than a small one's, and a slow machine's minutes' worth for the largest", () => {
    const mib = 1024 * 1024;
    expect(packTimeLimitMs(28 * mib)).toBeGreaterThan(packTimeLimitMs(mib));
    // A 1024-tile map's 28 MiB take about a second on the page here; the limit leaves many times that.
    expect(packTimeLimitMs(28 * mib)).toBeGreaterThanOrEqual(30_000);
    expect(packTimeLimitMs(0)).toBeGreaterThanOrEqual(5_000);
  });

  it("fails with the worker's reason when it could not pack", async () => {
    const made = fakeWorker("answers an error");
    await expect(packBytesOffThread(gridBytes)).rejects.toThrow("out of memory");
    expect(made[0].terminated).toBe(true);
  });

  it("fails, and stops the worker, when the bytes cannot be made", async () => {
    const made = fakeWorker("answers");
    await expect(
      packBytesOffThread(() => {
        throw new Error("the snapshot's heights do not match its tiles");
      }),
    ).rejects.toThrow("do not match its tiles");
    expect(made[0].terminated).toBe(true);
  });
});
