// The record lists against which mentions are resolved: the renderer's
// `TermLookup` (records by kind) and the field's `EditorTermLookup` (entries
// by token type), built from the workspace's all-packs index.
import type { WorkspaceIndexFields } from "../../workspace/useWorkspaceStore";
import type { EditorTermType } from "./termTokens";
import { TERM_COLORS } from "./termTokens";

/** What the renderer reads of a mentioned record. */
export interface TermRecordLike {
  id: string;
  name?: unknown;
  lowConsensus?: unknown;
  color?: unknown;
}

export interface TermLookup {
  tags: readonly TermRecordLike[];
  dictionary: readonly TermRecordLike[];
  gambits: readonly TermRecordLike[];
  virtutes: readonly TermRecordLike[];
  artes: readonly TermRecordLike[];
  modules: readonly TermRecordLike[];
  vivora?: readonly TermRecordLike[];
}

export interface EditorTermEntry {
  id: string;
  name: string;
  lowConsensus?: string;
  color?: string;
}

export type EditorTermLookup = Record<EditorTermType, readonly EditorTermEntry[]>;

const LOOKUP_LIST: Readonly<Record<string, keyof TermLookup>> = {
  tag: "tags",
  dict: "dictionary",
  gambit: "gambits",
  virtus: "virtutes",
  ars: "artes",
  module: "modules",
  vivorum: "vivora",
};

/** The first record of the type's list with that id, or undefined; unknown types find nothing. */
export function findTermRecord(lookup: TermLookup, type: string, id: string): TermRecordLike | undefined {
  const key = Object.hasOwn(LOOKUP_LIST, type) ? LOOKUP_LIST[type] : undefined;
  if (!key) return undefined;
  return (lookup[key] ?? []).find((record) => record.id === id);
}

/** The six aggregates the field and the previews resolve against. */
export type TermAggregates = Pick<
  WorkspaceIndexFields,
  "allTags" | "allDictionary" | "allGambits" | "allVirtutes" | "allArtes" | "allModules"
>;

/** The renderer's lookup over the workspace aggregates, without vivora. */
export function termLookupFromAggregates(a: TermAggregates): TermLookup {
  return {
    tags: a.allTags,
    dictionary: a.allDictionary,
    gambits: a.allGambits,
    virtutes: a.allVirtutes,
    artes: a.allArtes,
    modules: a.allModules,
  };
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const optionalText = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

/** The field's lookup: tags and dictionary terms as they are, the others with their fixed or fallback colours. */
export function buildEditorTermLookup(a: TermAggregates): EditorTermLookup {
  const plain = (r: TermRecordLike): EditorTermEntry => ({
    id: r.id,
    name: text(r.name),
    lowConsensus: optionalText(r.lowConsensus),
    color: optionalText(r.color),
  });
  return {
    tag: a.allTags.map(plain),
    dict: a.allDictionary.map(plain),
    gambit: a.allGambits.map((r) => ({ id: r.id, name: text(r.name), color: TERM_COLORS.gambit })),
    virtus: a.allVirtutes.map(plain),
    ars: a.allArtes.map(plain),
    module: a.allModules.map((r) => ({ ...plain(r), color: optionalText(r.color) ?? TERM_COLORS.module })),
  };
}

const entriesById = new WeakMap<readonly EditorTermEntry[], Map<string, EditorTermEntry>>();

/** An entry of a type's list by id (the first of that id). */
export function findEditorEntry(lookup: EditorTermLookup, type: string, id: string): EditorTermEntry | undefined {
  const list = Object.hasOwn(lookup, type) ? lookup[type as EditorTermType] : undefined;
  if (!list) return undefined;
  let byId = entriesById.get(list);
  if (!byId) {
    byId = new Map();
    for (const entry of list) if (!byId.has(entry.id)) byId.set(entry.id, entry);
    entriesById.set(list, byId);
  }
  return byId.get(id);
}
