// A download with a time limit and a size limit, which its caller can also
// abort. The body is read as it arrives, so an answer larger than the limit
// is cut off as soon as it passes it rather than after it has all arrived.
import { joinBytes, readBounded } from "../frame/bytes/boundedRead";
import { formatBytes } from "../workspace/fileBounds";

/** The service answered with a status outside 2xx. */
export class HttpStatusError extends Error {
  constructor(readonly status: number) {
    super(`status ${status}`);
    this.name = "HttpStatusError";
  }
}

/** The answer did not arrive in full within the time limit. */
export class DownloadTimeoutError extends Error {
  constructor(readonly timeoutMs: number) {
    super(`no complete answer within ${formatSeconds(timeoutMs)}`);
    this.name = "DownloadTimeoutError";
  }
}

/** The answer is larger than the size limit. */
export class DownloadTooLargeError extends Error {
  constructor(readonly maxBytes: number) {
    super(`the answer is larger than ${formatBytes(maxBytes)}`);
    this.name = "DownloadTooLargeError";
  }
}

export interface DownloadOptions {
  timeoutMs: number;
  maxBytes: number;
  /** Aborts the download (the caller's load was replaced); the call then fails with the abort. */
  signal?: AbortSignal;
}

export function formatSeconds(ms: number): string {
  const seconds = ms / 1000;
  return `${Number.isInteger(seconds) ? seconds : seconds.toFixed(1)} s`;
}

function abortReason(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException("The download was aborted", "AbortError");
}

export function isAbort(failure: unknown): boolean {
  return failure instanceof DOMException && failure.name === "AbortError";
}

async function readLimited(response: Response, maxBytes: number): Promise<Uint8Array> {
  const declared = Number(response.headers.get("content-length"));
  if (Number.isFinite(declared) && declared > maxBytes) {
    await response.body?.cancel().catch(() => {});
    throw new DownloadTooLargeError(maxBytes);
  }
  if (!response.body) return new Uint8Array(0);
  const chunks: Uint8Array<ArrayBuffer>[] = [];
  await readBounded(
    response.body,
    maxBytes,
    () => new DownloadTooLargeError(maxBytes),
    (chunk) => chunks.push(chunk),
  );
  return joinBytes(chunks);
}

/** The body of a GET of `url`; fails with one of the errors above, or the network's own failure. */
export async function downloadBytes(url: string, options: DownloadOptions): Promise<Uint8Array> {
  const { signal } = options;
  if (signal?.aborted) throw abortReason(signal);
  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, options.timeoutMs);
  const forwardAbort = () => controller.abort(abortReason(signal!));
  signal?.addEventListener("abort", forwardAbort, { once: true });
  try {
    const response = await fetch(url, { signal: controller.signal });
    if (!response.ok) {
      await response.body?.cancel().catch(() => {});
      throw new HttpStatusError(response.status);
    }
    return await readLimited(response, options.maxBytes);
  } catch (failure) {
    if (timedOut) throw new DownloadTimeoutError(options.timeoutMs);
    if (signal?.aborted) throw abortReason(signal);
    throw failure;
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener("abort", forwardAbort);
  }
}
