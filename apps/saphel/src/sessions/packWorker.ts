// Packing bytes (packedText.ts) off the page's thread: a worker of its own,
// started for one payload and stopped once it answers. Gzip of a big map
// takes the page's thread for a second or more; meanwhile the page goes on
// answering the peers whose connections are being made. Where there are no
// workers (the page's unit tests run outside a browser), or the worker cannot
// start, fails or takes far longer than packing the bytes can take, the page
// packs the bytes itself.
import { packBytes } from "./packedText";

/** Time for the worker to start, whatever the size. */
const PACK_START_MS = 5_000;
/** Time per MiB of bytes: gzip runs at tens of MiB a second, so this holds on a slow, busy machine. */
const PACK_MS_PER_MIB = 1_000;

/**
 * How long the worker may take to answer for `byteLength` bytes before it
 * counts as failed: one that neither answers nor fails would otherwise hold
 * what waits for its text for ever.
 */
export function packTimeLimitMs(byteLength: number): number {
  return PACK_START_MS + Math.ceil((byteLength / (1024 * 1024)) * PACK_MS_PER_MIB);
}

/** What the worker answers: the packed text, or why the bytes could not be packed. */
export type PackReply = { packed: string } | { error: string };

function startWorker(): Worker | null {
  if (typeof Worker !== "function") return null;
  try {
    return new Worker(new URL("./pack-worker.ts", import.meta.url), { type: "module", name: "pack-worker" });
  } catch (error) {
    console.warn("[WebRTC] The pack worker could not start; packing on the page's thread:", error);
    return null;
  }
}

function reasonOf(event: ErrorEvent | Event): string {
  return "message" in event && typeof event.message === "string" && event.message !== "" ? event.message : event.type;
}

/**
 * The bytes `makeBytes` answers, packed in a worker. They are handed over to
 * the worker, not copied; should it fail, they are made again and packed here.
 */
export function packBytesOffThread(makeBytes: () => Uint8Array<ArrayBuffer>): Promise<string> {
  const worker = startWorker();
  if (!worker) return packBytes(makeBytes());
  return new Promise<string>((resolve, reject) => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    let stopped = false;
    /** Stops the worker; false when it was stopped already (whatever it says after that is not heard). */
    const stop = (): boolean => {
      if (stopped) return false;
      stopped = true;
      clearTimeout(timer);
      worker.terminate();
      return true;
    };
    const inThread = (why: string) => {
      if (!stop()) return;
      console.warn(`[WebRTC] The pack worker failed (${why}); packing on the page's thread`);
      try {
        packBytes(makeBytes()).then(resolve, reject);
      } catch (error) {
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    };
    worker.onmessage = (event: MessageEvent<PackReply>) => {
      if (!stop()) return;
      const reply = event.data;
      if ("packed" in reply) resolve(reply.packed);
      else reject(new Error(reply.error));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      inThread(reasonOf(event));
    };
    worker.onmessageerror = (event) => inThread(reasonOf(event));
    try {
      const bytes = makeBytes();
      const limit = packTimeLimitMs(bytes.byteLength);
      // A view of part of a larger buffer would hand over the rest with it.
      const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
      worker.postMessage(bytes, whole ? [bytes.buffer] : []);
      timer = setTimeout(() => inThread(`no answer in ${limit} ms`), limit);
    } catch (error) {
      stop();
      reject(error instanceof Error ? error : new Error(String(error)));
    }
  });
}
