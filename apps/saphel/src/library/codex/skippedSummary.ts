// The notice of an archive's unreadable entries: how many, and the first few
// by name, so that a pack with thousands of them still says it in one line.
import { counted } from "../../frame/text/counted";

/** How many entries are named before the rest are only counted. */
export const NAMED_SKIPPED_ENTRIES = 3;

/** "312 entries skipped: a.json, b.json, c.json and 309 more". */
export function skippedSummary(names: readonly string[]): string {
  const named = names.slice(0, NAMED_SKIPPED_ENTRIES).join(", ");
  const more = names.length - NAMED_SKIPPED_ENTRIES;
  return `${counted(names.length, "entry", "entries")} skipped: ${named}${more > 0 ? ` and ${more} more` : ""}`;
}
