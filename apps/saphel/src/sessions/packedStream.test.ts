import { describe, expect, it } from "vitest";
import { ChunkJoiner, frameEnvelope, frameMessage, framePayload, type JoinResult } from "./messageChunking";
import { GunzipBase64Stream, UnpackedData, unpackedText } from "./packedStream";
import { packBytes, packText, unpackBytes } from "./packedText";

let n = 0;
const newId = () => `s${++n}`;

/** Bytes that pack to many gzip blocks: a slow wave, as a map's heights are. */
function wave(length: number): Uint8Array<ArrayBuffer> {
  const values = new Float64Array(length / 8);
  for (let i = 0; i < values.length; i++) values[i] = Math.sin(i * 0.013) * 2.5;
  return new Uint8Array(values.buffer);
}

/** The text cut into pieces of `size` characters. */
const pieces = (text: string, size: number) =>
  Array.from({ length: Math.ceil(text.length / size) }, (_, i) => text.slice(i * size, (i + 1) * size));

function unpackInPieces(packed: string, size: number, maxBytes = 1 << 26): Promise<Uint8Array> {
  const stream = new GunzipBase64Stream(maxBytes);
  for (const piece of pieces(packed, size)) stream.push(piece);
  return stream.end();
}

function joinAll(frames: string[], joiner = new ChunkJoiner()): JoinResult[] {
  return frames.map((frame) => joiner.accept(JSON.parse(frame).payload));
}

describe("packed data unpacked as it arrives", () => {
  const bytes = wave(80_000);
  const packedOnce = packBytes(bytes);

  it.each([1, 3, 4, 5, 7, 1000, 65_531, 10_000_000])(
    "gives the same bytes in pieces of %i characters",
    async (size) => {
      const packed = await packedOnce;
      expect(await unpackInPieces(packed, size)).toEqual(await unpackBytes(packed, 1 << 26));
    },
  );

  const broken: [string, (packed: string) => string, RegExp][] = [
    ["cut short", (p) => p.slice(0, Math.floor(p.length / 2)), /damaged or cut short/],
    ["cut short by a character", (p) => p.slice(0, -1), /damaged or cut short|not base64/],
    ["damaged in the middle", (p) => `${p.slice(0, 2000)}AAAAAAAA${p.slice(2008)}`, /damaged or cut short/],
    ["not base64", (p) => `${p.slice(0, 2000)}*!*!${p.slice(2004)}`, /not base64/],
    ["not gzip", () => btoa("this is no gzip at all, just words"), /damaged or cut short/],
  ];
  it.each(broken)("fails on data %s, naming it", async (_name, spoil, reason) => {
    const packed = spoil(await packedOnce);
    for (const size of [7, 65_531]) await expect(unpackInPieces(packed, size)).rejects.toThrow(reason);
  });

  it("stops at its limit", async () => {
    await expect(unpackInPieces(await packedOnce, 4096, 50_000)).rejects.toThrow(/more than 50000 bytes/);
  });
});

describe("a chunked message with a packed payload", () => {
  const payloadOf = async (packing: string) => ({ packing, data: await packBytes(wave(80_000)) });

  /** The frames of an envelope as this build sends it (head apart), and as one text cut anywhere (earlier builds). */
  const ways: [string, (envelope: Record<string, unknown>, maxBytes: number) => string[]][] = [
    [
      "its head apart",
      (envelope, maxBytes) => {
        const { payload, ...head } = envelope;
        const headText = `${JSON.stringify(head).slice(0, -1)},"payload":`;
        const text = JSON.stringify(payload);
        return frameEnvelope(headText, text, "h", () => framePayload(text, "h", newId, maxBytes), newId, maxBytes);
      },
    ],
    ["cut as one text", (envelope, maxBytes) => frameMessage(JSON.stringify(envelope), "h", newId, maxBytes)],
  ];

  it.each(ways)("arrives unpacked, cut with %s, in frames of any size", async (_name, frame) => {
    const payload = await payloadOf("gzip-base64-grids");
    for (const envelope of [
      { type: "mundus:map-data", from: "h", payload },
      { type: "mundus:map-data", from: "h", to: "p1", payload },
    ])
      for (const maxBytes of [1000, 65536]) {
        const results = joinAll(frame(envelope, maxBytes));
        expect(results.slice(0, -1).every((r) => r.kind === "partial")).toBe(true);
        const last = results.at(-1)!;
        if (last.kind !== "envelope") throw new Error(`joined as ${last.kind}`);
        const got = last.envelope as { payload: { packing: string; data: unknown } };
        expect({ ...got, payload: { ...got.payload, data: null } }).toEqual({
          ...envelope,
          payload: { packing: "gzip-base64-grids", data: null },
        });
        expect(got.payload.data).toBeInstanceOf(UnpackedData);
        expect(await (got.payload.data as UnpackedData).bytes).toEqual(wave(80_000));
      }
  });

  it("gives packed JSON text back as its text", async () => {
    const text = JSON.stringify({ name: "é€", list: Array.from({ length: 20000 }, (_, i) => i) });
    const envelope = {
      type: "mundus:map-data",
      from: "h",
      payload: { packing: "gzip-base64", data: await packText(text) },
    };
    const last = joinAll(ways[0][1](envelope, 4096)).at(-1)!;
    if (last.kind !== "envelope") throw new Error(`joined as ${last.kind}`);
    expect(await unpackedText((last.envelope as { payload: { data: UnpackedData } }).payload.data)).toBe(text);
  });

  const others: [string, Record<string, unknown>, "complete" | "malformed"][] = [
    ["a payload with no packing", { note: "x".repeat(200_000) }, "complete"],
    ["a short one, ended before its payload is known", { note: "x".repeat(600) }, "complete"],
    ["a packing of another kind", { packing: "zip", data: "x".repeat(200_000) }, "complete"],
    // Data followed by more fields is no envelope this build or an earlier one sends.
    ["more after the data", { packing: "gzip-base64", data: "QUJD".repeat(50_000), more: 1 }, "malformed"],
  ];
  it.each(others)("joins %s as it came", (_name, payload, kind) => {
    const envelope = { type: "mundus:map-data", from: "h", payload };
    const last = joinAll(frameMessage(JSON.stringify(envelope), "h", newId, 200)).at(-1)!;
    expect(last.kind).toBe(kind);
    if (kind === "complete") expect(last).toEqual({ kind, text: JSON.stringify(envelope) });
  });

  it("reports a damaged packed payload when its data is asked for, not before", async () => {
    const payload = await payloadOf("gzip-base64-grids");
    payload.data = payload.data.slice(0, 5_000);
    const last = joinAll(ways[0][1]({ type: "mundus:map-data", from: "h", payload }, 4096)).at(-1)!;
    if (last.kind !== "envelope") throw new Error(`joined as ${last.kind}`);
    await expect((last.envelope as { payload: { data: UnpackedData } }).payload.data.bytes).rejects.toThrow(
      /damaged or cut short/,
    );
  });
});
