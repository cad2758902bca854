// A map file begins with its metadata. Listing reads the first lines of each
// file until the metadata object is complete, so a folder of large maps is
// listed without reading (or parsing) their terrain.

/** Longest beginning of a file searched for its metadata. */
export const MAX_HEAD_LENGTH = 64 * 1024;

export type HeadResult =
  /** More text is needed. */
  | { kind: "more" }
  /** The metadata's JSON value, as it stands in the file. */
  | { kind: "found"; value: unknown }
  /** The file does not begin with its metadata: only a full read can tell. */
  | { kind: "elsewhere" };

const SPACE = /\s/;

/** Where the JSON string that begins at `start` ends (the index after its closing quote), or -1. */
function stringEnd(text: string, start: number): number {
  for (let i = start + 1; i < text.length; i++) {
    const c = text[i];
    if (c === "\\") i++;
    else if (c === '"') return i + 1;
  }
  return -1;
}

function skipSpace(text: string, i: number): number {
  while (i < text.length && SPACE.test(text[i])) i++;
  return i;
}

/** Where the object or array that begins at `start` ends (the index after it), or -1. */
function compositeEnd(text: string, start: number): number {
  let depth = 0;
  for (let i = start; i < text.length; i++) {
    const c = text[i];
    if (c === '"') {
      const end = stringEnd(text, i);
      if (end < 0) return -1;
      i = end - 1;
    } else if (c === "{" || c === "[") depth++;
    else if (c === "}" || c === "]") {
      depth--;
      if (depth === 0) return i + 1;
    }
  }
  return -1;
}

/** Looks for `{"metadata": {...}` at the beginning of the text read so far. */
export function metadataFromHead(head: string): HeadResult {
  let i = skipSpace(head, 0);
  if (i >= head.length) return { kind: "more" };
  if (head[i] !== "{") return { kind: "elsewhere" };
  i = skipSpace(head, i + 1);
  if (i >= head.length) return { kind: "more" };
  if (head[i] !== '"') return { kind: "elsewhere" };
  const keyEnd = stringEnd(head, i);
  if (keyEnd < 0) return { kind: "more" };
  let key: unknown;
  try {
    key = JSON.parse(head.slice(i, keyEnd));
  } catch {
    return { kind: "elsewhere" };
  }
  if (key !== "metadata") return { kind: "elsewhere" };
  i = skipSpace(head, keyEnd);
  if (i >= head.length) return { kind: "more" };
  if (head[i] !== ":") return { kind: "elsewhere" };
  i = skipSpace(head, i + 1);
  if (i >= head.length) return { kind: "more" };
  if (head[i] !== "{") return { kind: "elsewhere" };
  const end = compositeEnd(head, i);
  if (end < 0) return { kind: "more" };
  try {
    return { kind: "found", value: JSON.parse(head.slice(i, end)) };
  } catch {
    return { kind: "elsewhere" };
  }
}
