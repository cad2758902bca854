// Data-channel messages are limited to 64 KiB between the native bridge and
// Chromium. An envelope whose text is larger travels as "chunk" envelopes,
// each carrying an ordered slice of the text, and is joined on arrival.
// Envelopes that fit keep their plain form.

export const CHUNK_TYPE = "chunk";
export const MAX_MESSAGE_BYTES = 65536;
const SLICE_LENGTH = 49152;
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

function byteLength(text: string): number {
  return encoder.encode(text).length;
}

function chunkFrame(from: string, payload: ChunkPayload): string {
  return JSON.stringify({ type: CHUNK_TYPE, from, payload });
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
 * The frames to send for one serialised envelope: the text itself when it
 * fits in one message, else chunk envelopes in order.
 */
export function frameMessage(text: string, from: string, newId: () => string, maxBytes = MAX_MESSAGE_BYTES): string[] {
  if (byteLength(text) <= maxBytes) return [text];
  const slices: string[] = [];
  let start = 0;
  let length = SLICE_LENGTH;
  while (start < text.length) {
    const end = sliceEnd(text, start, length);
    const slice = text.slice(start, end);
    // Escaping can grow a slice up to six times: measure and halve until it fits.
    if (
      byteLength(
        chunkFrame(from, { id: "x".repeat(36), index: MAX_CHUNK_COUNT, count: MAX_CHUNK_COUNT, data: slice }),
      ) > maxBytes
    ) {
      if (length <= 1) throw new Error("Message cannot be split to fit a data-channel message");
      length = Math.floor(length / 2);
      continue;
    }
    slices.push(slice);
    start = end;
    length = SLICE_LENGTH;
  }
  if (slices.length > MAX_CHUNK_COUNT) throw new Error("Message is too large to send");
  const id = newId();
  return slices.map((data, index) => chunkFrame(from, { id, index, count: slices.length, data }));
}

export type JoinResult =
  { kind: "partial" } | { kind: "complete"; text: string } | { kind: "malformed"; reason: string };

interface Assembly {
  count: number;
  parts: string[];
  length: number;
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
    const expected = assembly ? assembly.parts.length : 0;
    if (index !== expected) return fail(`chunk ${String(index)} arrived where ${expected} was due`);
    if (this.held + data.length > MAX_JOINED_LENGTH) return fail("chunked message is too large");
    const current = assembly ?? { count, parts: [], length: 0 };
    current.parts.push(data);
    current.length += data.length;
    this.held += data.length;
    if (current.parts.length === count) {
      this.forget(id, current);
      return { kind: "complete", text: current.parts.join("") };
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

  private forget(id: string, assembly = this.assemblies.get(id)): void {
    if (!assembly) return;
    this.held -= assembly.length;
    this.assemblies.delete(id);
  }

  /** Messages being joined right now. */
  get openCount(): number {
    return this.assemblies.size;
  }
}
