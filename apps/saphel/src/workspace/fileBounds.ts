// How large each kind of workspace file may be. A file over its bound is
// refused with its name and size before any of it is read, and the page
// never writes a file it would refuse to read again. The bounds lie well
// above real content: a map of 1024 tiles is about 28 MB, a prop with
// pictures on every side a few MB, a persona with its token about 2 MB.

export type BoundedKind = "manifest" | "record" | "campaign" | "persona" | "sceneFile" | "map" | "fabrica";

export interface FileBound {
  maxBytes: number;
  /** What the file is, as a sentence names it: "a character file". */
  label: string;
}

const MiB = 1024 * 1024;

export const FILE_BOUNDS: Readonly<Record<BoundedKind, FileBound>> = Object.freeze({
  manifest: { maxBytes: 1 * MiB, label: "a pack manifest" },
  record: { maxBytes: 4 * MiB, label: "a pack record" },
  campaign: { maxBytes: 1 * MiB, label: "a campaign file" },
  persona: { maxBytes: 16 * MiB, label: "a character file" },
  sceneFile: { maxBytes: 8 * MiB, label: "a party or scene file" },
  map: { maxBytes: 128 * MiB, label: "a map file" },
  fabrica: { maxBytes: 64 * MiB, label: "a prop file" },
});

/** A size as people read it: bytes, KiB or MiB with one decimal. */
export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < MiB) return `${(bytes / 1024).toFixed(1)} KiB`;
  return `${(bytes / MiB).toFixed(1)} MiB`;
}

const encoder = new TextEncoder();

/** The UTF-8 length of a text (or of a text given in parts), counted exactly only when it could be over `max`. */
export function utf8LengthOver(text: string | readonly string[], max: number): number | null {
  const parts = typeof text === "string" ? [text] : text;
  const chars = parts.reduce((sum, part) => sum + part.length, 0);
  if (chars * 3 <= max) return null;
  const length = parts.reduce((sum, part) => sum + encoder.encode(part).length, 0);
  return length > max ? length : null;
}
