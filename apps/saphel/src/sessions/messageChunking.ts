// Data-channel messages are limited to 64 KiB between the native bridge and
// Chromium. An envelope whose text is larger travels as "chunk" envelopes,
// each carrying an ordered slice of the text, and is joined on arrival.
// Envelopes that fit keep their plain form. A message whose payload is
// packed is unpacked as its chunks arrive instead (packedStream.ts).
import { PackedMessageStream } from "./packedStream";

export const CHUNK_TYPE = "chunk";
export const MAX_MESSAGE_BYTES = 65536;
export const MAX_CHUNK_COUNT = 4096;
const MAX_OPEN_ASSEMBLIES = 8;
/** Characters a channel may hold in unfinished messages at once. */
export const MAX_JOINED_LENGTH = 64 * 1024 * 1024;

export interface ChunkPayload {
  id: string;
  index: number;
  count: number;
  data: string;
}

const encoder = new TextEncoder();
let scratch = new Uint8Array(0);

/** Whether a text's UTF-8 form takes at most `maxBytes`, found without encoding more than that. */
export function fitsInBytes(text: string, maxBytes: number): boolean {
  // Every code unit takes at least one byte, and at most three.
  if (text.length > maxBytes) return false;
  if (text.length * 3 <= maxBytes) return true;
  if (scratch.length < maxBytes) scratch = new Uint8Array(maxBytes);
  return encoder.encodeInto(text, scratch.subarray(0, maxBytes)).read === text.length;
}

/** The chunk envelope around an escaped slice, keys in the order JSON.stringify writes them. */
function chunkFrame(from: string, id: string, index: number, count: number, escapedData: string): string {
  return `{"type":"${CHUNK_TYPE}","from":${JSON.stringify(from)},"payload":{"id":${JSON.stringify(id)},"index":${index},"count":${count},"data":${escapedData}}}`;
}

/** Cuts at most `length` code units from `start`, never between the halves of a surrogate pair. */
function sliceEnd(text: string, start: number, length: number): number {
  let end = Math.min(text.length, start + length);
  if (end < text.length && end > start + 1) {
    const code = text.charCodeAt(end - 1);
    if (code >= 0xd800 && code <= 0xdbff) end -= 1;
  }
  return end;
}

/**
 * The text cut into slices, each given as its JSON string, so that a chunk
 * frame of `from` and `id` around any one of them fits in `maxBytes`.
 */
function escapedSlices(text: string, from: string, id: string, maxBytes: number): string[] {
  const budget = maxBytes - encoder.encode(chunkFrame(from, id, MAX_CHUNK_COUNT, MAX_CHUNK_COUNT, "")).length;
  if (budget < 16) throw new Error("Message cannot be split to fit a data-channel message");
  const slices: string[] = [];
  let start = 0;
  while (start < text.length) {
    // Most text escapes to itself: try the whole budget, then shrink by what escaping added.
    let length = budget - 2;
    for (;;) {
      const end = sliceEnd(text, start, length);
      const escaped = JSON.stringify(text.slice(start, end));
      if (fitsInBytes(escaped, budget)) {
        slices.push(escaped);
        start = end;
        break;
      }
      if (length <= 1) throw new Error("Message cannot be split to fit a data-channel message");
      const size = encoder.encode(escaped).length;
      length = Math.max(1, Math.min(length - 1, Math.floor((length * budget) / size) - 2));
    }
    if (slices.length > MAX_CHUNK_COUNT) throw new Error("Message is too large to send");
  }
  return slices;
}

/**
 * The frames to send for one serialised envelope: the text itself when it
 * fits in one message, else chunk envelopes in order.
 */
export function frameMessage(text: string, from: string, newId: () => string, maxBytes = MAX_MESSAGE_BYTES): string[] {
  if (fitsInBytes(text, maxBytes)) return [text];
  const id = newId();
  const slices = escapedSlices(text, from, id, maxBytes);
  return slices.map((data, index) => chunkFrame(from, id, index, slices.length, data));
}

/**
 * A payload's part of the chunk frames of every envelope that carries it:
 * the payload's text and the envelope's closing brace, cut once. The frames
 * of one envelope are its head (everything before the payload) as chunk 0,
 * then these as chunks 1 onwards, so one cut serves every peer the payload
 * goes to, whatever the head names.
 */
export interface PayloadFrames {
  readonly id: string;
  readonly frames: readonly string[];
}

export function framePayload(
  payloadText: string,
  from: string,
  newId: () => string,
  maxBytes = MAX_MESSAGE_BYTES,
): PayloadFrames {
  const id = newId();
  const slices = escapedSlices(`${payloadText}}`, from, id, maxBytes);
  if (slices.length + 1 > MAX_CHUNK_COUNT) throw new Error("Message is too large to send");
  return { id, frames: slices.map((data, index) => chunkFrame(from, id, index + 1, slices.length + 1, data)) };
}

/**
 * The frames of an envelope `head` + payload text + "}": the whole text when
 * it fits in one message, else the head's chunk and the payload's frames.
 */
export function frameEnvelope(
  head: string,
  payloadText: string,
  from: string,
  payloadFrames: () => PayloadFrames,
  newId: () => string,
  maxBytes = MAX_MESSAGE_BYTES,
): string[] {
  if (head.length + payloadText.length < maxBytes) {
    const whole = `${head}${payloadText}}`;
    if (fitsInBytes(whole, maxBytes)) return [whole];
  }
  const cut = payloadFrames();
  const first = chunkFrame(from, cut.id, 0, cut.frames.length + 1, JSON.stringify(head));
  // A head too long for one frame of its own (never a real envelope's) takes the plain way.
  if (!fitsInBytes(first, maxBytes)) return frameMessage(`${head}${payloadText}}`, from, newId, maxBytes);
  return [first, ...cut.frames];
}

export type JoinResult =
  | { kind: "partial" }
  | { kind: "complete"; text: string }
  /** A message whose packed payload was unpacked as it came (packedStream.ts). */
  | { kind: "envelope"; envelope: unknown }
  | { kind: "malformed"; reason: string };

interface Assembly {
  count: number;
  parts: string[];
  /** Chunks taken. */
  index: number;
  length: number;
  stream: PackedMessageStream;
}

/** Joins the chunks that arrive on one channel. Chunks of one message arrive in order; several messages may interleave. */
export class ChunkJoiner {
  private readonly assemblies = new Map<string, Assembly>();
  private held = 0;

  accept(payload: unknown): JoinResult {
    if (typeof payload !== "object" || payload === null) return { kind: "malformed", reason: "chunk is not an object" };
    const { id, index, count, data } = payload as Record<string, unknown>;
    if (typeof id !== "string" || id === "") return { kind: "malformed", reason: "chunk has no id" };
    const assembly = this.assemblies.get(id);
    const fail = (reason: string): JoinResult => {
      this.forget(id);
      return { kind: "malformed", reason };
    };
    if (typeof data !== "string") return fail("chunk data is not a string");
    if (typeof count !== "number" || !Number.isInteger(count) || count < 2 || count > MAX_CHUNK_COUNT) {
      return fail("chunk count is out of range");
    }
    if (assembly && assembly.count !== count) return fail("chunk count changed");
    const expected = assembly ? assembly.index : 0;
    if (index !== expected) return fail(`chunk ${String(index)} arrived where ${expected} was due`);
    if (this.held + data.length > MAX_JOINED_LENGTH) return fail("chunked message is too large");
    const current = assembly ?? {
      count,
      parts: [],
      index: 0,
      length: 0,
      stream: new PackedMessageStream(MAX_JOINED_LENGTH),
    };
    current.index = index + 1;
    if (current.stream.declined) current.parts.push(data);
    else {
      const taken = current.stream.push(data);
      if (taken !== null) current.parts.push(taken);
    }
    current.length += data.length;
    this.held += data.length;
    if (current.index === count) {
      this.forget(id, current, false);
      if (!current.stream.unpacking)
        return { kind: "complete", text: current.parts.join("") + current.stream.decline() };
      const end = current.stream.end();
      return end.kind === "envelope" ? end : { kind: "malformed", reason: end.reason };
    }
    if (!assembly) {
      this.assemblies.set(id, current);
      if (this.assemblies.size > MAX_OPEN_ASSEMBLIES) {
        const oldest = this.assemblies.keys().next().value as string;
        this.forget(oldest);
        console.warn("[WebRTC] Dropped an unfinished chunked message:", oldest);
      }
    }
    return { kind: "partial" };
  }

  private forget(id: string, assembly = this.assemblies.get(id), dropped = true): void {
    if (!assembly) return;
    this.held -= assembly.length;
    this.assemblies.delete(id);
    if (dropped) assembly.stream.abort();
  }

  /** Messages being joined right now. */
  get openCount(): number {
    return this.assemblies.size;
  }
}
