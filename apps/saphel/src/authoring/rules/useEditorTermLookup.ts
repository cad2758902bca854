// The field's lookup, rebuilt only when one of the six aggregates changes.
import { useMemo } from "react";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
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

export function useEditorTermLookup(): EditorTermLookup {
  const { allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules } = useAggregates();
  return useMemo(
    () => buildEditorTermLookup({ allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules }),
    [allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules],
  );
}

/** The previews' lookup: the six aggregates, without vivora. */
export function useTermLookup(): TermLookup {
  const { allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules } = useAggregates();
  return useMemo(
    () => termLookupFromAggregates({ allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules }),
    [allTags, allDictionary, allGambits, allVirtutes, allArtes, allModules],
  );
}
