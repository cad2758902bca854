import { afterEach, describe, expect, it, vi } from "vitest";
import {
  ChunkJoiner,
  fitsInBytes,
  frameEnvelope,
  frameMessage,
  framePayload,
  MAX_MESSAGE_BYTES,
  type JoinResult,
} from "./messageChunking";

const bytes = (text: string) => new TextEncoder().encode(text).length;
let n = 0;
const newId = () => `m${++n}`;

function joinAll(frames: string[], joiner = new ChunkJoiner()): JoinResult[] {
  return frames.map((frame) => joiner.accept(JSON.parse(frame).payload));
}

afterEach(() => vi.restoreAllMocks());

describe("frameMessage and ChunkJoiner", () => {
  it("keeps an envelope that fits as it is", () => {
    const text = JSON.stringify({ type: "chat", from: "a", payload: "x".repeat(MAX_MESSAGE_BYTES - 40) });
    expect(frameMessage(text, "a", newId)).toEqual([text]);
  });

  it.each([
    ["plain letters", "abcdefgh".repeat(40000)],
    ["multi-byte letters and emoji", "é€\u{1F3B2}ж".repeat(40000)],
    ["text that doubles or more when escaped", '"\\\n\u0001'.repeat(60000)],
    ["a surrogate pair on every cut", "a" + "\u{1F600}".repeat(100000)],
  ])("splits %s into frames that each fit, and joins them back", (_name, body) => {
    const text = JSON.stringify({ type: "mundus:map-data", from: "h", payload: body });
    const frames = frameMessage(text, "h", newId);
    expect(frames.length).toBeGreaterThan(1);
    for (const frame of frames) expect(bytes(frame)).toBeLessThanOrEqual(MAX_MESSAGE_BYTES);
    const results = joinAll(frames);
    expect(results.slice(0, -1).every((r) => r.kind === "partial")).toBe(true);
    expect(results.at(-1)).toEqual({ kind: "complete", text });
  });

  it("joins two messages whose chunks interleave", () => {
    const a = JSON.stringify({ type: "x", from: "h", payload: "A".repeat(200000) });
    const b = JSON.stringify({ type: "y", from: "h", payload: "B".repeat(150000) });
    const fa = frameMessage(a, "h", newId);
    const fb = frameMessage(b, "h", newId);
    const mixed: string[] = [];
    for (let i = 0; i < Math.max(fa.length, fb.length); i++) {
      if (fb[i]) mixed.push(fb[i]);
      if (fa[i]) mixed.push(fa[i]);
    }
    const done = joinAll(mixed).filter((r) => r.kind === "complete");
    expect(done.map((r) => (r as { text: string }).text).sort()).toEqual([a, b]);
  });

  const good = (id: string, index: number, count = 3) => ({ id, index, count, data: `${id}${index}` });
  it.each([
    ["not an object", [good("a", 0), "chunk"], 1],
    ["no id", [good("a", 0), { index: 1, count: 3, data: "x" }], 1],
    ["an index out of order", [good("a", 0), good("a", 2)], 0],
    ["a repeated index", [good("a", 0), good("a", 0)], 0],
    ["a count that changes", [good("a", 0), good("a", 1, 4)], 0],
    ["data that is not text", [good("a", 0), { id: "a", index: 1, count: 3, data: 7 }], 0],
    ["a count out of range", [{ id: "a", index: 0, count: 1e9, data: "x" }], 0],
    ["a first chunk that is not the first", [good("a", 1)], 0],
  ])("refuses %s, forgets the message when it can name it, then joins the next one", (_name, chunks, open) => {
    const joiner = new ChunkJoiner();
    const results = (chunks as unknown[]).map((chunk) => joiner.accept(chunk));
    expect(results.at(-1)?.kind).toBe("malformed");
    expect(joiner.openCount).toBe(open);
    const after = [good("b", 0), good("b", 1), good("b", 2)].map((chunk) => joiner.accept(chunk));
    expect(after.at(-1)).toEqual({ kind: "complete", text: "b0b1b2" });
  });

  it("refuses a message that would hold more than the bound, and frees what it held", () => {
    const joiner = new ChunkJoiner();
    const slice = "x".repeat(8 * 1024 * 1024);
    const results = Array.from({ length: 9 }, (_, index) =>
      joiner.accept({ id: "huge", index, count: 100, data: slice }),
    );
    expect(results.slice(0, 8).every((r) => r.kind === "partial")).toBe(true);
    expect(results[8]).toEqual({ kind: "malformed", reason: "chunked message is too large" });
    expect(joiner.openCount).toBe(0);
    const after = [good("b", 0), good("b", 1), good("b", 2)].map((chunk) => joiner.accept(chunk));
    expect(after.at(-1)).toEqual({ kind: "complete", text: "b0b1b2" });
    for (let index = 0; index < 8; index++)
      expect(joiner.accept({ id: "again", index, count: 100, data: slice }).kind).toBe("partial");
  });

  it("keeps only a bounded number of unfinished messages", () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const joiner = new ChunkJoiner();
    for (let i = 0; i < 50; i++) joiner.accept(good(`m${i}`, 0));
    expect(joiner.openCount).toBeLessThanOrEqual(8);
    // The newest are kept, the oldest gone.
    expect(joiner.accept(good("m49", 1))).toEqual({ kind: "partial" });
    expect(joiner.accept(good("m0", 1)).kind).toBe("malformed");
  });

  it.each([
    ["plain ASCII", "abc", 3, 3, true],
    ["ASCII one over", "abcd", 3, 4, false],
    ["two-byte letters", "é".repeat(10), 20, 20, true],
    ["two-byte letters one over", "é".repeat(10), 19, 20, false],
    ["an emoji", "\u{1F3B2}".repeat(3), 12, 12, true],
    ["an emoji one over", "\u{1F3B2}".repeat(3), 11, 12, false],
  ])("tells whether %s fits in its bytes", (_name, text, max, real, fits) => {
    expect(bytes(text)).toBe(real);
    expect(fitsInBytes(text, max)).toBe(fits);
  });
});

describe("framing one payload for many envelopes", () => {
  const payloadText = JSON.stringify({
    tiles: Array.from({ length: 40000 }, (_, i) => Math.sin(i) * 2.5),
    name: 'Map "é€\u{1F3B2}"\n',
  });
  const heads = [
    '{"type":"mundus:map-data","from":"gm","to":"ann","payload":',
    '{"type":"mundus:map-data","from":"gm","to":"a-much-longer-player-id-0123456789","payload":',
    '{"type":"mundus:map-data","from":"gm","payload":',
  ];

  it("cuts the payload once and gives every envelope the same payload frames after a head of its own", () => {
    let cuts = 0;
    let cut: ReturnType<typeof framePayload> | undefined;
    const once = () => {
      if (!cut) {
        cuts++;
        cut = framePayload(payloadText, "gm", newId);
      }
      return cut;
    };
    const framed = heads.map((head) => frameEnvelope(head, payloadText, "gm", once, newId));
    expect(cuts).toBe(1);
    for (const [i, frames] of framed.entries()) {
      expect(frames.length).toBeGreaterThan(2);
      expect(frames.slice(1)).toEqual(framed[0].slice(1));
      for (const frame of frames) expect(bytes(frame)).toBeLessThanOrEqual(MAX_MESSAGE_BYTES);
      const results = joinAll(frames);
      expect(results.at(-1)).toEqual({ kind: "complete", text: `${heads[i]}${payloadText}}` });
      expect(JSON.parse((results.at(-1) as { text: string }).text).payload).toEqual(JSON.parse(payloadText));
    }
  });

  it("sends an envelope that fits as one message, without cutting the payload", () => {
    const small = JSON.stringify({ n: 1 });
    const frames = frameEnvelope(
      heads[0],
      small,
      "gm",
      () => {
        throw new Error("cut");
      },
      newId,
    );
    expect(frames).toEqual([`${heads[0]}${small}}`]);
  });

  it("joins one payload's frames sent twice in a row on one channel as two messages", () => {
    const cut = framePayload(payloadText, "gm", newId);
    const frames = [
      ...frameEnvelope(heads[0], payloadText, "gm", () => cut, newId),
      ...frameEnvelope(heads[0], payloadText, "gm", () => cut, newId),
    ];
    const done = joinAll(frames).filter((r) => r.kind === "complete");
    expect(done.length).toBe(2);
  });
});
