import { describe, expect, it } from "vitest";
import { packBytes, packText, PackedTextError, unpackBytes, unpackText } from "./packedText";

const LIMIT = 64 * 1024 * 1024;

async function gzipBase64(bytes: Uint8Array<ArrayBuffer>): Promise<string> {
  const packed = new Blob([bytes]).stream().pipeThrough(new CompressionStream("gzip"));
  return Buffer.from(await new Response(packed).arrayBuffer()).toString("base64");
}

/** A map-like text: a grid of rolling heights, each its own decimal, and grids of colours and dry ground. */
function gridText(points: number): string {
  const heights = Array.from({ length: points }, (_, i) => Math.sin(i * 0.013) * 2.5);
  const colors = Array.from({ length: points }, (_, i) => (i % 97 === 0 ? 0xaa3311 : 0x55aa33));
  const waterLevels = Array.from({ length: points }, () => null);
  return JSON.stringify({ name: "Ravine é€\u{1F3B2}", heights, colors, waterLevels, waterColors: colors });
}

describe("packText and unpackText", () => {
  it.each([
    ["an empty text", ""],
    ["multi-byte letters and emoji", "é€\u{1F3B2}ж".repeat(20000)],
    ["a map's grids, packed to a fraction of their text", gridText(50_000)],
  ])("gives back %s unchanged", async (_name, text) => {
    const packed = await packText(text);
    expect(packed).toMatch(/^[A-Za-z0-9+/]*={0,2}$/);
    expect(await unpackText(packed, LIMIT)).toBe(text);
  });

  it("packs a map's grids to less than a third of their text", async () => {
    const text = gridText(50_000);
    expect((await packText(text)).length).toBeLessThan(text.length / 3);
  });

  const good = () => packText(gridText(10_000));
  const cases: [string, () => Promise<string>, RegExp][] = [
    ["text that is not base64", async () => "not base64!", /not base64/],
    ["base64 that is not gzip", async () => Buffer.from("plain words, not packed").toString("base64"), /damaged/],
    [
      "a packed text cut short",
      async () => {
        const packed = await good();
        return packed.slice(0, Math.floor(packed.length / 2 / 4) * 4);
      },
      /damaged or cut short/,
    ],
    [
      "a packed text with a byte changed",
      async () => {
        const bytes = Buffer.from(await good(), "base64");
        bytes[Math.floor(bytes.length / 2)] ^= 0xff;
        return bytes.toString("base64");
      },
      /damaged/,
    ],
    [
      "a packed text with more after its end",
      async () => Buffer.concat([Buffer.from(await good(), "base64"), Buffer.from("junk")]).toString("base64"),
      /damaged/,
    ],
    ["packed bytes that are not UTF-8", () => gzipBase64(new Uint8Array([0x7b, 0xff, 0xfe, 0x7d])), /UTF-8/],
  ];

  it.each(cases)("refuses %s with an error naming what is wrong", async (_name, make, reason) => {
    const packed = await make();
    const failure = await unpackText(packed, LIMIT).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(PackedTextError);
    expect((failure as Error).message).toMatch(reason);
  });

  it.each(cases.filter(([name]) => !name.includes("UTF-8")))("refuses %s as bytes too", async (_name, make, reason) => {
    const failure = await unpackBytes(await make(), LIMIT).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(PackedTextError);
    expect((failure as Error).message).toMatch(reason);
  });

  it("gives back bytes of every value unchanged", async () => {
    const bytes = new Uint8Array(40_000).map((_, i) => (i * 7919 + (i >> 9)) % 256);
    expect(await unpackBytes(await packBytes(bytes), LIMIT)).toEqual(bytes);
    expect(await unpackBytes(await packBytes(new Uint8Array(0)), LIMIT)).toEqual(new Uint8Array(0));
  });

  it.each([
    ["text", unpackText],
    ["bytes", unpackBytes],
  ])("stops unpacking %s at the limit, however small the packed text", async (_name, unpack) => {
    // 8 MiB of zeros packs to a few tens of KiB.
    const bomb = await gzipBase64(new Uint8Array(8 * 1024 * 1024));
    expect(bomb.length).toBeLessThan(100_000);
    await expect(unpack(bomb, 1024 * 1024)).rejects.toThrow(/more than 1048576 bytes/);
  });
});
