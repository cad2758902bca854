// A packed payload ({"packing", "data"}, packedText.ts) unpacked while the
// slices of its message arrive, rather than once the whole text is joined:
// the base64 is read four characters at a time and fed to the platform's
// gunzip as it comes, so that when the last slice lands only its own piece
// is left to unpack. The message then carries the unpacked bytes in place of
// its data text. What would fail unpacking the joined text fails the same
// way here, with the same words, once the message's receiver asks for it.
import { joinBytes, readBounded } from "../frame/bytes/boundedRead";
import { fromBase64, PACKING, PackedTextError, reasonOf } from "./packedText";

/** Whether a packing's data is gzip written as base64: PACKING, and those named after it ("gzip-base64-…"). */
const isGzipBase64 = (packing: string) => packing === PACKING || packing.startsWith(`${PACKING}-`);

/** Base64 characters gathered before they are unpacked. */
const MIN_WRITE = 16384;

/** The data of a packed payload, unpacked as it arrived. */
export class UnpackedData {
  constructor(readonly bytes: Promise<Uint8Array<ArrayBuffer>>) {
    // Nobody may ask (a message dropped on arrival): a failure is then no one's to report.
    bytes.catch(() => {});
  }
}

/** The UTF-8 text of unpacked data; fails when it is none. */
export async function unpackedText(data: UnpackedData): Promise<string> {
  const bytes = await data.bytes;
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch (error) {
    throw new PackedTextError("the packed text does not hold UTF-8 text", { cause: error });
  }
}

/** Base64 text in any pieces, gunzipped as it comes, at most `maxBytes` of it. */
export class GunzipBase64Stream {
  private carry = "";
  private readonly writer: WritableStreamDefaultWriter<Uint8Array<ArrayBuffer>>;
  private failure: PackedTextError | null = null;
  private readonly unpacked: Promise<Uint8Array<ArrayBuffer>>;

  constructor(private readonly maxBytes: number) {
    const gunzip = new DecompressionStream("gzip");
    this.writer = gunzip.writable.getWriter();
    this.unpacked = this.collect(gunzip.readable);
    // The writes' own promises say nothing the reader does not.
    this.writer.closed.catch(() => {});
  }

  /** The next piece of the base64 text. */
  push(text: string): void {
    if (this.failure) return;
    const whole = this.carry + text;
    // Small pieces are gathered: each write to the gunzip has its own cost.
    if (whole.length < MIN_WRITE) {
      this.carry = whole;
      return;
    }
    const end = whole.length - (whole.length % 4);
    this.carry = whole.slice(end);
    this.write(whole.slice(0, end));
  }

  /** The bytes of the whole text; fails naming what is wrong with it. */
  end(): Promise<Uint8Array<ArrayBuffer>> {
    if (!this.failure && this.carry !== "") this.write(this.carry);
    this.carry = "";
    if (this.failure) {
      this.abort();
      return Promise.reject(this.failure);
    }
    this.writer.close().catch(() => {});
    return this.unpacked;
  }

  /** Stops unpacking; what was unpacked is dropped. */
  abort(): void {
    // Aborting the gunzip's input fails its output too, which ends the read.
    this.writer.abort().catch(() => {});
    this.unpacked.catch(() => {});
  }

  private write(base64: string): void {
    let bytes: Uint8Array<ArrayBuffer>;
    try {
      bytes = fromBase64(base64);
    } catch (error) {
      this.failure = error instanceof PackedTextError ? error : new PackedTextError(reasonOf(error));
      return;
    }
    this.writer.write(bytes).catch(() => {});
  }

  private async collect(unpacking: ReadableStream<Uint8Array<ArrayBuffer>>): Promise<Uint8Array<ArrayBuffer>> {
    const pieces: Uint8Array<ArrayBuffer>[] = [];
    const tooLarge = () => new PackedTextError(`the packed text unpacks to more than ${this.maxBytes} bytes`);
    try {
      await readBounded(unpacking, this.maxBytes, tooLarge, (piece) => pieces.push(piece));
    } catch (error) {
      if (error instanceof PackedTextError) {
        // Past the limit: the read stopped, so the rest of the text is not fed in.
        this.writer.abort().catch(() => {});
        throw error;
      }
      throw this.failure ?? new PackedTextError(`the packed text is damaged or cut short (${reasonOf(error)})`);
    }
    if (this.failure) throw this.failure;
    return joinBytes(pieces);
  }
}

/**
 * The start of an envelope whose payload is packed, up to the opening quote
 * of its data, keys in the order JSON.stringify writes them (as every
 * version sends it). Base64 needs no escapes, so the data runs to the next
 * quote, and the envelope must close right after: `"}}`.
 */
const PACKED_START =
  /^\{"type":("(?:[^"\\]|\\.)*"),"from":("(?:[^"\\]|\\.)*"),(?:"to":("(?:[^"\\]|\\.)*"),)?"payload":\{"packing":("[^"\\]*"),"data":"/;
const PACKED_END = '"}}';
/** Text held before the start is known; longer, the message is joined as it is. */
const MAX_START_LENGTH = 2048;

export interface PackedPayload {
  packing: string;
  data: UnpackedData;
}

export type PackedMessageEnd =
  | { kind: "envelope"; envelope: { type: unknown; from: unknown; to?: unknown; payload: PackedPayload } }
  | { kind: "malformed"; reason: string };

/** One chunked message's text as it arrives, unpacking its data when its payload is packed. */
export class PackedMessageStream {
  private start = "";
  private head: { type: unknown; from: unknown; to?: unknown; packing: string } | null = null;
  private gunzip: GunzipBase64Stream | null = null;
  private tail: string | null = null;
  /** Whether the message turned out to be no packed payload: its text is then joined as usual. */
  declined = false;

  constructor(private readonly maxBytes: number) {}

  /** Takes the next slice; answers the text taken so far when the message is no packed payload (then declined). */
  push(text: string): string | null {
    if (this.declined) return null;
    if (this.tail !== null) {
      this.tail += text;
      return null;
    }
    if (this.gunzip) {
      this.data(text);
      return null;
    }
    this.start += text;
    const found = PACKED_START.exec(this.start);
    if (found) {
      const packing = JSON.parse(found[4]) as string;
      if (isGzipBase64(packing)) {
        this.head = { type: JSON.parse(found[1]), from: JSON.parse(found[2]), packing };
        if (found[3] !== undefined) this.head.to = JSON.parse(found[3]);
        this.gunzip = new GunzipBase64Stream(this.maxBytes);
        const rest = this.start.slice(found[0].length);
        this.start = "";
        this.data(rest);
        return null;
      }
    }
    if (found || this.start.length > MAX_START_LENGTH || !couldStartPacked(this.start)) return this.decline();
    return null;
  }

  /** Whether the message's data is being unpacked (its text is then not kept). */
  get unpacking(): boolean {
    return this.gunzip !== null;
  }

  /** Declines a message that ended before its start was known: answers the text held. */
  decline(): string {
    const taken = this.declined ? "" : this.start;
    this.declined = true;
    this.start = "";
    return taken;
  }

  /** The whole message once its last slice is taken (when `unpacking`). */
  end(): PackedMessageEnd {
    if (!this.head || !this.gunzip) return { kind: "malformed", reason: "chunked message is not JSON" };
    if (this.tail !== PACKED_END) {
      this.gunzip.abort();
      return { kind: "malformed", reason: "chunked message is not JSON" };
    }
    const { packing, ...head } = this.head;
    return { kind: "envelope", envelope: { ...head, payload: { packing, data: new UnpackedData(this.gunzip.end()) } } };
  }

  abort(): void {
    this.gunzip?.abort();
  }

  private data(text: string): void {
    const quote = text.indexOf('"');
    if (quote < 0) {
      this.gunzip!.push(text);
      return;
    }
    this.gunzip!.push(text.slice(0, quote));
    this.tail = text.slice(quote);
  }
}

/** Whether text could still grow into the start of a packed envelope. */
function couldStartPacked(text: string): boolean {
  const opening = '{"type":';
  return text.length < opening.length ? opening.startsWith(text) : text.startsWith(opening);
}
