// The lookups of rules text, rebuilt only when one of the six aggregates changes.
import { useMemo } from "react";
import { useWorkspaceStore, type WorkspaceState } from "../../workspace/useWorkspaceStore";
import { buildEditorTermLookup, termLookupFromAggregates, type EditorTermLookup, type TermLookup } from "./termLookup";

function useAggregates() {
  const allTags = useWorkspaceStore((s) => s.allTags);
  const allDictionary = useWorkspaceStore((s) => s.allDictionary);
  const allGambits = useWorkspaceStore((s) => s.allGambits);
  const allVirtutes = useWorkspaceStore((s) => s.allVirtutes);
  const allArtes = useWorkspaceStore((s) => s.allArtes);
  const allModules = useWorkspaceStore((s) => s.allModules);
  return { allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules };
}

type Aggregates = Pick<
  WorkspaceState,
  "allTags" | "allDictionary" | "allGambits" | "allVirtutes" | "allArtes" | "allModules"
>;
const AGGREGATES = ["allTags", "allDictionary", "allGambits", "allVirtutes", "allArtes", "allModules"] as const;
let lastBuilt: { from: Aggregates; lookup: EditorTermLookup } | null = null;

/**
 * The rules-text field's lookup as the store stands, read when the field
 * turns a text into chips. Read, not subscribed to: a field is not drawn
 * again when a record is renamed (its chips keep their text until the field
 * takes another value). Built once for all fields until an aggregate changes.
 */
export function currentEditorTermLookup(): EditorTermLookup {
  const state = useWorkspaceStore.getState();
  if (!lastBuilt || AGGREGATES.some((key) => lastBuilt!.from[key] !== state[key])) {
    const from = Object.fromEntries(AGGREGATES.map((key) => [key, state[key]])) as Aggregates;
    lastBuilt = { from, lookup: buildEditorTermLookup(from) };
  }
  return lastBuilt.lookup;
}

/** The previews' lookup: the six aggregates, without vivora. */
export function useTermLookup(): TermLookup {
  const { allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules } = useAggregates();
  return useMemo(
    () => termLookupFromAggregates({ allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules }),
    [allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules],
  );
}
