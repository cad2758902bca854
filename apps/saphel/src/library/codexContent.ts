// A pack's content as the content library keeps it, where it came from, and
// the aggregates over the packs that are loaded and enabled.
import type { PackIndex } from "../workspace/records";
import { INDEX_FIELD, type WorkspaceIndexFields } from "../workspace/useWorkspaceStore";

/** The six kinds of a pack the library keeps: the all-packs index's kinds without vivora. */
export type CodexContent = Omit<PackIndex, "vivora">;

export const CONTENT_KEYS = ["tags", "dictionary", "gambits", "virtutes", "artes", "modules"] as const;

export type FragmentumSourceType = "local" | "official";

export interface FragmentumSource {
  type: FragmentumSourceType;
  fragmentumId: string;
  fragmentumName: string;
}

export interface LoadedFragmentum {
  source: FragmentumSource;
  content: CodexContent;
}

/** The six aggregates: the workspace index's fields without vivora. */
export type CodexAggregates = Omit<WorkspaceIndexFields, "allVivora">;

/** The six lists of a loaded pack, each empty when the pack has none. */
export function contentOf(pack: Partial<CodexContent>): CodexContent {
  return {
    tags: pack.tags ?? [],
    dictionary: pack.dictionary ?? [],
    gambits: pack.gambits ?? [],
    virtutes: pack.virtutes ?? [],
    artes: pack.artes ?? [],
    modules: pack.modules ?? [],
  };
}

/** Each aggregate: the matching lists of the enabled packs, concatenated in loading order. */
export function aggregate(
  loaded: ReadonlyMap<string, LoadedFragmentum>,
  enabled: ReadonlySet<string>,
): CodexAggregates {
  const out = {
    allTags: [],
    allDictionary: [],
    allGambits: [],
    allVirtutes: [],
    allArtes: [],
    allModules: [],
  } as CodexAggregates;
  for (const [id, { content }] of loaded) {
    if (!enabled.has(id)) continue;
    for (const key of CONTENT_KEYS) {
      const list = out[INDEX_FIELD[key] as keyof CodexAggregates] as unknown[];
      for (const record of content[key]) list.push(record);
    }
  }
  return out;
}
