import { describe, expect, it } from "vitest";
import { joinBytes, readBounded } from "./boundedRead";

/** A stream of the given pieces that records whether it was cancelled. */
function piecesStream(pieces: number[][]) {
  const seen = { cancelled: false, pulled: 0 };
  const stream = new ReadableStream<Uint8Array<ArrayBuffer>>(
    {
      pull(controller) {
        const next = pieces[seen.pulled++];
        if (next) controller.enqueue(Uint8Array.from(next));
        else controller.close();
      },
      cancel() {
        seen.cancelled = true;
      },
    },
    { highWaterMark: 0 },
  );
  return { stream, seen };
}

describe("readBounded", () => {
  it.each([
    { name: "under the limit", pieces: [[1, 2], [3]], max: 4, read: [1, 2, 3] },
    {
      name: "exactly at the limit",
      pieces: [
        [1, 2],
        [3, 4],
      ],
      max: 4,
      read: [1, 2, 3, 4],
    },
    { name: "nothing at all", pieces: [], max: 0, read: [] },
  ])("hands every piece over in order when $name", async ({ pieces, max, read }) => {
    const { stream } = piecesStream(pieces);
    const taken: Uint8Array<ArrayBuffer>[] = [];
    const total = await readBounded(
      stream,
      max,
      () => new Error("too large"),
      (piece) => taken.push(piece),
    );
    expect(total).toBe(read.length);
    expect([...joinBytes(taken)]).toEqual(read);
  });

  it("stops at the piece that passes the limit, cancels the stream and reads no further", async () => {
    const { stream, seen } = piecesStream([[1, 2], [3, 4, 5], [6]]);
    const taken: number[][] = [];
    await expect(
      readBounded(
        stream,
        4,
        () => new Error("more than 4 bytes"),
        (piece) => taken.push([...piece]),
      ),
    ).rejects.toThrow("more than 4 bytes");
    expect(taken).toEqual([[1, 2]]);
    expect(seen).toEqual({ cancelled: true, pulled: 2 });
  });
});

describe("joinBytes", () => {
  it("gives a lone piece itself and joins several into a new array", () => {
    const lone = Uint8Array.from([7, 8]);
    expect(joinBytes([lone])).toBe(lone);
    expect([...joinBytes([Uint8Array.from([1]), Uint8Array.from([]), Uint8Array.from([2, 3])])]).toEqual([1, 2, 3]);
  });
});
