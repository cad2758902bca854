// The type filters and search of the item list, and the rows it shows:
// one type's items by name, or every type under its own header.
import { VIVORUM_CATEGORIES } from "../../authoring";
import { ITEM_TYPE_ORDER, type CodexItem, type CodexItemType } from "./codexItems";

export type CodexFilterType = "all" | CodexItemType;

export interface CodexTypeFilter {
  type: CodexFilterType;
  label: string;
  /** A `Glyph` name. */
  icon: string;
}

export const CODEX_TYPE_FILTERS: readonly CodexTypeFilter[] = [
  { type: "all", label: "All", icon: "codex" },
  { type: "gambit", label: "Gambits", icon: "sword" },
  { type: "virtus", label: "Virtutes", icon: "accrve" },
  { type: "ars", label: "Artēs", icon: "target" },
  { type: "module", label: "Modules", icon: "wrench" },
  { type: "tag", label: "Tags", icon: "scroll" },
  { type: "dictionary", label: "Dictionary", icon: "book" },
  { type: "vivorum", label: "Vīvōrum", icon: "wolf" },
];

export const FILTER_OF: Readonly<Record<CodexFilterType, CodexTypeFilter>> = Object.fromEntries(
  CODEX_TYPE_FILTERS.map((filter) => [filter.type, filter]),
) as Record<CodexFilterType, CodexTypeFilter>;

export const VIVORUM_CATEGORY_LABELS: Readonly<Record<string, string>> = Object.fromEntries(
  VIVORUM_CATEGORIES.map((category) => [category.value, category.label]),
);

/** The label of a vivorum category; any other value is shown as it is. */
export function vivorumCategoryLabel(category: unknown): string {
  const text = typeof category === "string" ? category : "";
  return Object.hasOwn(VIVORUM_CATEGORY_LABELS, text) ? VIVORUM_CATEGORY_LABELS[text] : text;
}

export type CodexRow =
  { kind: "header"; type: CodexItemType; count: number } | { kind: "item"; item: CodexItem; key: string };

interface Searchable {
  item: CodexItem;
  key: string;
  /** The lower-cased name, lowConsensus and description. */
  texts: string[];
}

/** The listed items made ready for filtering: by type, each type sorted by name. */
export type PreparedItems = ReadonlyMap<CodexItemType, readonly Searchable[]>;

const byName = new Intl.Collator();

export function prepareItems(items: readonly CodexItem[], keyOf: (item: CodexItem) => string): PreparedItems {
  const groups = new Map<CodexItemType, Searchable[]>(ITEM_TYPE_ORDER.map((type) => [type, []]));
  for (const item of items) {
    const texts = [item.name, item.lowConsensus ?? "", item.description ?? ""].map((t) => t.toLowerCase());
    groups.get(item.type)!.push({ item, key: keyOf(item), texts });
  }
  for (const list of groups.values()) list.sort((a, b) => byName.compare(a.item.name, b.item.name));
  return groups;
}

/** A query counts only when it holds more than blanks. */
export function isActiveQuery(query: string): boolean {
  return query.trim() !== "";
}

/** The rows for a type filter and search query, and how many items passed them. */
export function codexRows(
  prepared: PreparedItems,
  filter: CodexFilterType,
  query: string,
): { rows: CodexRow[]; count: number } {
  const needle = query.toLowerCase();
  const search = isActiveQuery(query);
  const rows: CodexRow[] = [];
  let count = 0;
  for (const type of ITEM_TYPE_ORDER) {
    if (filter !== "all" && filter !== type) continue;
    const passed = search
      ? prepared.get(type)!.filter((entry) => entry.texts.some((text) => text.includes(needle)))
      : prepared.get(type)!;
    if (passed.length === 0) continue;
    if (filter === "all") rows.push({ kind: "header", type, count: passed.length });
    for (const entry of passed) rows.push({ kind: "item", item: entry.item, key: entry.key });
    count += passed.length;
  }
  return { rows, count };
}
