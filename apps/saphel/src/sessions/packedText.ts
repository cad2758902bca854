// Large payloads (a whole map) travel packed: the JSON text gzipped by the
// platform's compression streams and written as base64, so that it stays a
// text message on every channel. A map's grids shrink to a fraction of their
// text, and every player gets the fraction. Unpacking stops at a size limit,
// and anything that is not a whole, well-formed packed text is an error
// naming what was wrong with it.

/** The only packing there is. */
export const PACKING = "gzip-base64";

export class PackedTextError extends Error {
  constructor(message: string, options?: ErrorOptions) {
    super(message, options);
    this.name = "PackedTextError";
  }
}

/** Bytes per call to btoa: a multiple of 3, so the pieces join into one base64 text. */
const BASE64_PIECE = 3 * 8192;

function toBase64(bytes: Uint8Array): string {
  const pieces: string[] = [];
  for (let at = 0; at < bytes.length; at += BASE64_PIECE) {
    const piece = bytes.subarray(at, at + BASE64_PIECE);
    pieces.push(btoa(String.fromCharCode(...piece)));
  }
  return pieces.join("");
}

function fromBase64(text: string): Uint8Array<ArrayBuffer> {
  let binary: string;
  try {
    binary = atob(text);
  } catch (error) {
    throw new PackedTextError("the packed text is not base64", { cause: error });
  }
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function bodyOf(response: Response): ReadableStream<Uint8Array<ArrayBuffer>> {
  if (!response.body) throw new PackedTextError("no stream to pack or unpack");
  return response.body;
}

/** The text gzipped and written as base64. */
export async function packText(text: string): Promise<string> {
  const packed = bodyOf(new Response(text)).pipeThrough(new CompressionStream("gzip"));
  return toBase64(new Uint8Array(await new Response(packed).arrayBuffer()));
}

/**
 * The text a packed text holds. Fails with a PackedTextError when the packed
 * text is not base64, not gzip, cut short, not UTF-8, or unpacks to more than
 * `maxBytes`.
 */
export async function unpackText(packed: string, maxBytes: number): Promise<string> {
  const bytes = fromBase64(packed);
  const reader = bodyOf(new Response(bytes)).pipeThrough(new DecompressionStream("gzip")).getReader();
  const decoder = new TextDecoder("utf-8", { fatal: true });
  const parts: string[] = [];
  let total = 0;
  for (;;) {
    let chunk: ReadableStreamReadResult<Uint8Array>;
    try {
      chunk = await reader.read();
    } catch (error) {
      throw new PackedTextError(`the packed text is damaged or cut short (${reasonOf(error)})`, { cause: error });
    }
    if (chunk.done) break;
    total += chunk.value.length;
    if (total > maxBytes) {
      reader.cancel().catch(() => {});
      throw new PackedTextError(`the packed text unpacks to more than ${maxBytes} bytes`);
    }
    parts.push(decodeUtf8(decoder, chunk.value));
  }
  parts.push(decodeUtf8(decoder));
  return parts.join("");
}

function decodeUtf8(decoder: TextDecoder, bytes?: Uint8Array): string {
  try {
    return bytes ? decoder.decode(bytes, { stream: true }) : decoder.decode();
  } catch (error) {
    throw new PackedTextError("the packed text does not hold UTF-8 text", { cause: error });
  }
}

function reasonOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
