// The records of a pack as CODEX lists them, the lookup that rules text is
// resolved against, and how a term token names an item.
import { type TermLookup, isColorCode } from "../../authoring";
import type { PackRecord } from "../../workspace/records";

export type CodexItemType = "gambit" | "virtus" | "ars" | "module" | "tag" | "dictionary" | "vivorum";

/** The item types in the order a pack yields them and the list groups them. */
export const ITEM_TYPE_ORDER: readonly CodexItemType[] = [
  "gambit",
  "virtus",
  "ars",
  "module",
  "tag",
  "dictionary",
  "vivorum",
];

export interface CodexItem {
  id: string;
  name: string;
  type: CodexItemType;
  /** The path of the pack the item came from. */
  fragmentum: string;
  lowConsensus?: string;
  color?: string;
  description?: string;
  /** The whole record. */
  data: PackRecord;
}

/** Where each item type lies in a loaded pack, and in a lookup. */
export const PACK_LIST_OF: Readonly<Record<CodexItemType, keyof Required<TermLookup>>> = {
  gambit: "gambits",
  virtus: "virtutes",
  ars: "artes",
  module: "modules",
  tag: "tags",
  dictionary: "dictionary",
  vivorum: "vivora",
};

/** A term token's type → the item type it names. */
export const TOKEN_TYPE_TO_ITEM_TYPE: Readonly<Record<string, CodexItemType>> = {
  gambit: "gambit",
  virtus: "virtus",
  ars: "ars",
  module: "module",
  tag: "tag",
  dict: "dictionary",
  vivorum: "vivorum",
};

export function itemTypeOfToken(tokenType: string): CodexItemType | undefined {
  return Object.hasOwn(TOKEN_TYPE_TO_ITEM_TYPE, tokenType) ? TOKEN_TYPE_TO_ITEM_TYPE[tokenType] : undefined;
}

const textOf = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

/** The lists of a pack that CODEX reads; any of them may be missing. */
export type PackLists = Partial<Record<keyof Required<TermLookup>, readonly PackRecord[]>>;

/** A pack's items: gambits, virtutes, artes, modules, tags, dictionary, vivora, each in the pack's order. */
export function packItems(pack: PackLists, path: string): CodexItem[] {
  const items: CodexItem[] = [];
  for (const type of ITEM_TYPE_ORDER) {
    for (const record of pack[PACK_LIST_OF[type]] ?? []) {
      if (typeof record?.id !== "string") continue;
      const item: CodexItem = { id: record.id, name: textOf(record.name) ?? "", type, fragmentum: path, data: record };
      if (type !== "gambit") {
        const low = textOf(record.lowConsensus);
        if (low !== undefined) item.lowConsensus = low;
        if (isColorCode(record.color)) item.color = record.color.toLowerCase();
      }
      const description = textOf(record.description);
      if (description !== undefined) item.description = description;
      items.push(item);
    }
  }
  return items;
}

/** A key unique to an item: its pack, type and id (two packs may hold the same id). */
export function itemKey(item: Pick<CodexItem, "fragmentum" | "type" | "id">): string {
  return `${item.fragmentum}\u0000${item.type}\u0000${item.id}`;
}

export function sameItem(a: CodexItem | null | undefined, b: CodexItem | null | undefined): boolean {
  return !!a && !!b && a.id === b.id && a.type === b.type && a.fragmentum === b.fragmentum;
}

/** The lookup of the listed items: each record sorted by type into its list. */
export function lookupFromItems(items: readonly CodexItem[]): Required<TermLookup> {
  const lookup = { tags: [], dictionary: [], gambits: [], virtutes: [], artes: [], modules: [], vivora: [] } as {
    [K in keyof Required<TermLookup>]: PackRecord[];
  };
  for (const item of items) lookup[PACK_LIST_OF[item.type]].push(item.data);
  return lookup;
}

/** The first listed item a link names, by token type and id. */
export function findLinkedItem(items: readonly CodexItem[], tokenType: string, id: string): CodexItem | undefined {
  const type = itemTypeOfToken(tokenType);
  return type === undefined ? undefined : items.find((item) => item.type === type && item.id === id);
}
