// The entries the "@" list offers: every tag, dictionary term, gambit,
// virtus, ars and module of the workspace, in that order, filtered by name
// or common name. Vivora are never offered.
import type { EditorTermType } from "./termTokens";
import { termColor } from "./termTokens";
import type { TermAggregates, TermRecordLike } from "./termLookup";

export interface TermSuggestion {
  type: EditorTermType;
  id: string;
  name: string;
  lowConsensus?: string;
  color?: string;
}

export const SUGGESTION_LIMIT = 10;

const SOURCES: readonly [EditorTermType, keyof TermAggregates][] = [
  ["tag", "allTags"],
  ["dict", "allDictionary"],
  ["gambit", "allGambits"],
  ["virtus", "allVirtutes"],
  ["ars", "allArtes"],
  ["module", "allModules"],
];

const text = (value: unknown): string => (typeof value === "string" ? value : "");

/** The first ten entries whose lower-cased name or common name contains the lower-cased query. */
export function filterTermSuggestions(aggregates: TermAggregates, query: string): TermSuggestion[] {
  const needle = query.toLowerCase();
  const found: TermSuggestion[] = [];
  for (const [type, key] of SOURCES) {
    for (const record of aggregates[key] as readonly TermRecordLike[]) {
      const name = text(record.name);
      // Gambits are matched on the name only: they have no common name.
      const lowConsensus =
        type === "gambit" ? undefined : typeof record.lowConsensus === "string" ? record.lowConsensus : undefined;
      const matches =
        needle === "" ||
        name.toLowerCase().includes(needle) ||
        (lowConsensus !== undefined && lowConsensus.toLowerCase().includes(needle));
      if (!matches) continue;
      const entry: TermSuggestion = { type, id: record.id, name, color: termColor(type, record.color) };
      if (lowConsensus !== undefined) entry.lowConsensus = lowConsensus;
      found.push(entry);
      if (found.length === SUGGESTION_LIMIT) return found;
    }
  }
  return found;
}
