// A persona's token travels as the compact JSON text of a prop record
// (`fabricaData`). The prop record's own check decides whether such a text
// is usable.
import { type FabricaRecord, parseFabricaData } from "../../props";

/** The prop record of a token's text, or null when the text holds no well-formed prop record. */
export function tokenRecord(text: unknown): FabricaRecord | null {
  if (typeof text !== "string") return null;
  try {
    return parseFabricaData(text);
  } catch {
    return null;
  }
}

export function isTokenData(text: unknown): text is string {
  return tokenRecord(text) !== null;
}
