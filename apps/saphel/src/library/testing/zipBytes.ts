// Small zip archives for the reader's tests, built with the same zip library
// the page reads them with, entry by entry in the given order (so an archive
// may name an entry twice). Values that are not text or bytes go as JSON.
import { strToU8, Zip, ZipDeflate } from "fflate";
import { joinBytes } from "../../frame/bytes/boundedRead";

export function zipBytes(entries: ReadonlyArray<readonly [string, unknown]>): Uint8Array {
  const chunks: Uint8Array[] = [];
  const zip = new Zip((failure, data) => {
    if (failure) throw failure;
    chunks.push(data);
  });
  for (const [name, value] of entries) {
    const bytes =
      value instanceof Uint8Array ? value : strToU8(typeof value === "string" ? value : JSON.stringify(value));
    const file = new ZipDeflate(name, { level: 6 });
    zip.add(file);
    file.push(bytes, true);
  }
  zip.end();
  return joinBytes(chunks);
}

/** A record: an id, a name, and any other fields. */
export const rec = (id: string, name = id, extra: Record<string, unknown> = {}) => ({ id, name, ...extra });
