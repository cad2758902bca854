// Large payloads (a whole map) travel packed: their JSON text, or bytes,
// gzipped by the platform's compression streams and written as base64, so
// that they stay a text message on every channel. A map's grids shrink to a
// fraction of their text, and every player gets the fraction. Unpacking stops
// at a size limit, and anything that is not a whole, well-formed packed text
// is an error naming what was wrong with it.
import { joinBytes, readBounded } from "../frame/bytes/boundedRead";

/** JSON text gzipped and written as base64. */
export const PACKING = "gzip-base64";

export class PackedTextError extends Error {
  constructor(message: string, options?: ErrorOptions) {
    super(message, options);
    this.name = "PackedTextError";
  }
}

/** The platform's own base64 of byte arrays, where it has it (far faster than going through btoa and atob). */
interface NativeBase64 {
  toBase64?: (this: Uint8Array) => string;
}
interface NativeFromBase64 {
  fromBase64?: (text: string) => Uint8Array<ArrayBuffer>;
}
const nativeToBase64 = (Uint8Array.prototype as NativeBase64).toBase64;
const nativeFromBase64 = (Uint8Array as unknown as NativeFromBase64).fromBase64;

/** Bytes per call to btoa: a multiple of 3, so the pieces join into one base64 text. */
const BASE64_PIECE = 3 * 8192;

function toBase64(bytes: Uint8Array): string {
  if (nativeToBase64) return nativeToBase64.call(bytes);
  const pieces: string[] = [];
  for (let at = 0; at < bytes.length; at += BASE64_PIECE) {
    const piece = bytes.subarray(at, at + BASE64_PIECE);
    pieces.push(btoa(String.fromCharCode(...piece)));
  }
  return pieces.join("");
}

export function fromBase64(text: string): Uint8Array<ArrayBuffer> {
  if (nativeFromBase64) {
    try {
      return nativeFromBase64(text);
    } catch (error) {
      throw new PackedTextError("the packed text is not base64", { cause: error });
    }
  }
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

async function gzipBase64(body: string | Uint8Array<ArrayBuffer>): Promise<string> {
  const packed = bodyOf(new Response(body)).pipeThrough(new CompressionStream("gzip"));
  return toBase64(new Uint8Array(await new Response(packed).arrayBuffer()));
}

/** The text (as UTF-8) gzipped and written as base64. */
export function packText(text: string): Promise<string> {
  return gzipBase64(text);
}

/** The bytes gzipped and written as base64. */
export function packBytes(bytes: Uint8Array<ArrayBuffer>): Promise<string> {
  return gzipBase64(bytes);
}

/**
 * The text a packed text holds. Fails with a PackedTextError when the packed
 * text is not base64, not gzip, cut short, not UTF-8, or unpacks to more than
 * `maxBytes`.
 */
export async function unpackText(packed: string, maxBytes: number): Promise<string> {
  const decoder = new TextDecoder("utf-8", { fatal: true });
  const parts: string[] = [];
  await eachUnpackedPiece(packed, maxBytes, (piece) => parts.push(decodeUtf8(decoder, piece)));
  parts.push(decodeUtf8(decoder));
  return parts.join("");
}

/**
 * The bytes a packed text holds. Fails with a PackedTextError when the packed
 * text is not base64, not gzip, cut short, or unpacks to more than `maxBytes`.
 */
export async function unpackBytes(packed: string, maxBytes: number): Promise<Uint8Array<ArrayBuffer>> {
  const pieces: Uint8Array<ArrayBuffer>[] = [];
  await eachUnpackedPiece(packed, maxBytes, (piece) => pieces.push(piece));
  return joinBytes(pieces);
}

/** Hands each piece of what a packed text unpacks to over in order. */
async function eachUnpackedPiece(
  packed: string,
  maxBytes: number,
  take: (piece: Uint8Array<ArrayBuffer>) => void,
): Promise<void> {
  const bytes = fromBase64(packed);
  const unpacked = bodyOf(new Response(bytes)).pipeThrough(new DecompressionStream("gzip"));
  const tooLarge = () => new PackedTextError(`the packed text unpacks to more than ${maxBytes} bytes`);
  try {
    await readBounded(unpacked, maxBytes, tooLarge, take);
  } catch (error) {
    // The limit and the text's own faults are told as they are; anything else is the gzip stream's.
    if (error instanceof PackedTextError) throw error;
    throw new PackedTextError(`the packed text is damaged or cut short (${reasonOf(error)})`, { cause: error });
  }
}

function decodeUtf8(decoder: TextDecoder, bytes?: Uint8Array): string {
  try {
    return bytes ? decoder.decode(bytes, { stream: true }) : decoder.decode();
  } catch (error) {
    throw new PackedTextError("the packed text does not hold UTF-8 text", { cause: error });
  }
}

export function reasonOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
