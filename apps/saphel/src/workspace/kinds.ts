// The record kinds of a pack: where each lives, where it goes in a loaded
// pack and in the all-packs index, and what a new record of it holds.
import type { ContentPack, PackIndex, PackRecord, TagRecord } from "./records";

export type KindKey =
  "character" | "gambit" | "module" | "loculus" | "tag" | "dictionary" | "virtus" | "ars" | "vivorum";
export type PackListKey = Exclude<keyof ContentPack, "manifest" | "unread">;
export type IndexKey = Exclude<keyof PackIndex, "unread">;

export interface KindInfo {
  key: KindKey;
  folder: string;
  packKey: PackListKey;
  /** The list of the all-packs index that holds this kind, if any. */
  indexKey: IndexKey | null;
}

export const KINDS: Record<KindKey, KindInfo> = {
  character: { key: "character", folder: "characters", packKey: "characters", indexKey: null },
  gambit: { key: "gambit", folder: "gambits", packKey: "gambits", indexKey: "gambits" },
  module: { key: "module", folder: "modules", packKey: "modules", indexKey: "modules" },
  loculus: { key: "loculus", folder: "loculi", packKey: "loculi", indexKey: null },
  tag: { key: "tag", folder: "tags", packKey: "tags", indexKey: "tags" },
  dictionary: { key: "dictionary", folder: "dictionary", packKey: "dictionary", indexKey: "dictionary" },
  virtus: { key: "virtus", folder: "virtutes", packKey: "virtutes", indexKey: "virtutes" },
  ars: { key: "ars", folder: "artes", packKey: "artes", indexKey: "artes" },
  vivorum: { key: "vivorum", folder: "vivora", packKey: "vivora", indexKey: "vivora" },
};

/** Kind folders of a pack in the order they are read, with their place in a loaded pack. */
export const PACK_FOLDERS: readonly { folder: string; packKey: PackListKey }[] = [
  { folder: "characters", packKey: "characters" },
  { folder: "gambits", packKey: "gambits" },
  { folder: "modules", packKey: "modules" },
  { folder: "loculi", packKey: "loculi" },
  { folder: "tags", packKey: "tags" },
  { folder: "skills", packKey: "skills" },
  { folder: "subsparkles", packKey: "subSparkles" },
  { folder: "dictionary", packKey: "dictionary" },
  { folder: "virtutes", packKey: "virtutes" },
  { folder: "artes", packKey: "artes" },
  { folder: "vivora", packKey: "vivora" },
];

/** The indexed kinds in index order; each kind's folder bears the index key's name. */
export const INDEX_KEYS: readonly IndexKey[] = [
  "tags",
  "dictionary",
  "gambits",
  "virtutes",
  "artes",
  "modules",
  "vivora",
];

/** Folders made when a pack is created, in this order (`vivora` comes with its first record). */
export const NEW_PACK_FOLDERS: readonly string[] = [
  "characters",
  "gambits",
  "modules",
  "loculi",
  "tags",
  "assets",
  "dictionary",
  "virtutes",
  "artes",
];

/** The top-level folders of a workspace. */
export const WORKSPACE_FOLDERS: readonly string[] = ["localfrag", "frag", "fabulae", "personae"];

export const DEFAULT_GAMBIT_OUTCOMES = {
  triumphus: "Critical success!",
  successus: "You succeed.",
  clades: "You fail.",
  calamitas: "Critical failure!",
} as const;

/** The first tag, over all packs in scan order, named MODULUS or MODVLVS in any case. */
export function modulusTag(allTags: readonly TagRecord[]): TagRecord | undefined {
  return allTags.find((tag) => {
    const name = typeof tag.name === "string" ? tag.name.toUpperCase() : "";
    return name === "MODULUS" || name === "MODVLVS";
  });
}

/** The fields of a new record of a kind, after its id, in file order. */
export function recordDefaults(kind: KindKey, allTags: readonly TagRecord[] = []): Record<string, unknown> {
  switch (kind) {
    case "character":
      return { name: "New Character" };
    case "gambit":
      return {
        name: "New Gambit",
        addOnCost: "5",
        outcomes: {
          triumphus: { text: DEFAULT_GAMBIT_OUTCOMES.triumphus },
          successus: { text: DEFAULT_GAMBIT_OUTCOMES.successus },
          clades: { text: DEFAULT_GAMBIT_OUTCOMES.clades },
          calamitas: { text: DEFAULT_GAMBIT_OUTCOMES.calamitas },
        },
      };
    case "module": {
      const tag = modulusTag(allTags);
      return { name: "New Module", complexitas: "1", tags: tag ? [{ tagId: tag.id }] : [] };
    }
    case "loculus":
      return { name: "New Loculus", type: "weapon", mass: 3 };
    case "tag":
      return { name: "NEW TAG" };
    case "dictionary":
      return { name: "New Term" };
    case "virtus":
      return { name: "New Virtus" };
    case "ars":
      return { name: "New Ars", abilities: [] };
    case "vivorum":
      return { name: "New Vivorum", category: "beast" };
  }
}

/** A new record: its id, the kind's defaults, then the caller's fields over them. */
export function newRecord(
  kind: KindKey,
  id: string,
  fields: Record<string, unknown> = {},
  allTags: readonly TagRecord[] = [],
): PackRecord {
  const record: PackRecord = { id, ...recordDefaults(kind, allTags), ...fields };
  record.id = id;
  return record;
}

/**
 * A shallow merge: each given field replaces the stored one whole, other
 * fields survive; existing keys keep their place and new ones go last. An
 * absent (undefined) value removes the field from the file. The id never changes.
 */
export function mergeRecord<T extends PackRecord>(stored: T, fields: Record<string, unknown>): T {
  return { ...stored, ...fields, id: stored.id };
}
