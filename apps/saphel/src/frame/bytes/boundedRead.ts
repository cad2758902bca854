// Reading a stream of bytes with a size limit: each piece is handed over as
// it arrives, and the read stops (the stream cancelled) as soon as the total
// passes the limit, rather than after everything arrived.

/**
 * Reads `stream` to its end, handing each piece to `take` in order; answers
 * the total length. Fails with `tooLarge()` once the total passes `maxBytes`,
 * or with the stream's own failure.
 */
export async function readBounded<T extends Uint8Array>(
  stream: ReadableStream<T>,
  maxBytes: number,
  tooLarge: () => Error,
  take: (piece: T) => void,
): Promise<number> {
  const reader = stream.getReader();
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return total;
    total += value.byteLength;
    if (total > maxBytes) {
      await reader.cancel().catch(() => {});
      throw tooLarge();
    }
    take(value);
  }
}

/** The pieces as one array: the piece itself when there is only one, else a new array of them in order. */
export function joinBytes<T extends Uint8Array>(pieces: readonly T[]): T | Uint8Array<ArrayBuffer> {
  if (pieces.length === 1) return pieces[0];
  const bytes = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.byteLength, 0));
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.byteLength;
  }
  return bytes;
}
