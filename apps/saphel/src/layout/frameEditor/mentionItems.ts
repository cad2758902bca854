// The records an "@" in a text frame can name: every tag, dictionary term,
// gambit, virtus, ars and module of the workspace, filtered by the query.
import type { WorkspaceIndexFields } from "../../workspace/useWorkspaceStore";

export type MentionType = "tag" | "dict" | "gambit" | "virtus" | "ars" | "module";

export interface MentionItem {
  id: string;
  label: string;
  type: MentionType;
  color?: string;
}

export const MAX_MENTION_ITEMS = 10;

const SOURCES: readonly [keyof WorkspaceIndexFields, MentionType][] = [
  ["allTags", "tag"],
  ["allDictionary", "dict"],
  ["allGambits", "gambit"],
  ["allVirtutes", "virtus"],
  ["allArtes", "ars"],
  ["allModules", "module"],
];

type Indexes = Pick<WorkspaceIndexFields, (typeof SOURCES)[number][0]>;

export function mentionItems(indexes: Indexes): MentionItem[] {
  const items: MentionItem[] = [];
  for (const [field, type] of SOURCES) {
    for (const record of indexes[field]) {
      const item: MentionItem = { id: record.id, label: String(record.name ?? ""), type };
      const color = (record as { color?: unknown }).color;
      if (type !== "gambit" && typeof color === "string") item.color = color;
      items.push(item);
    }
  }
  return items;
}

/** Items whose label or type contains the query, in any case; at most ten. */
export function filterMentionItems(items: readonly MentionItem[], query: string): MentionItem[] {
  const q = query.toLowerCase();
  const found: MentionItem[] = [];
  for (const item of items) {
    if (item.label.toLowerCase().includes(q) || item.type.includes(q)) found.push(item);
    if (found.length === MAX_MENTION_ITEMS) break;
  }
  return found;
}
