// The order in which tags are grouped and sorted: by class, then by their
// place within the class, then by name.
import type { TagRecord, TagReference } from "../../workspace/records";

export const TAG_CLASS_ORDER = [
  "Modifier",
  "Form",
  "Category",
  "Proficiency",
  "Element",
  "Range",
  "Source",
  "Condition",
  "Other",
] as const;

/** Order of a tag without one when tags are listed. */
export const UNORDERED = 9999;

/** The class a tag is grouped under: its class, or "Other" when it has none. */
export function tagClassOf(tag: Pick<TagRecord, "class"> | undefined): string {
  return typeof tag?.class === "string" && tag.class !== "" ? tag.class : "Other";
}

export function listedOrder(tag: Pick<TagRecord, "order"> | undefined): number {
  return typeof tag?.order === "number" && Number.isFinite(tag.order) ? tag.order : UNORDERED;
}

/** Locale order of names (one collator: far quicker than localeCompare over thousands of tags). */
export const compareNames = new Intl.Collator().compare;

const nameOf = (tag: { name?: unknown } | undefined): string => (typeof tag?.name === "string" ? tag.name : "");

export function compareTagsInClass(a: TagRecord, b: TagRecord): number {
  return listedOrder(a) - listedOrder(b) || compareNames(nameOf(a), nameOf(b));
}

export interface TagGroup<T extends TagRecord = TagRecord> {
  tagClass: string;
  tags: T[];
}

/** Tags grouped by class: the listed classes first in their order, then others as first met; empty groups dropped. */
export function groupTagsByClass<T extends TagRecord>(tags: readonly T[]): TagGroup<T>[] {
  const groups = new Map<string, T[]>();
  for (const name of TAG_CLASS_ORDER) groups.set(name, []);
  for (const tag of tags) {
    const key = tagClassOf(tag);
    const list = groups.get(key);
    if (list) list.push(tag);
    else groups.set(key, [tag]);
  }
  return [...groups]
    .filter(([, list]) => list.length > 0)
    .map(([tagClass, list]) => ({ tagClass, tags: list.sort(compareTagsInClass) }));
}

function classRank(tag: TagRecord | undefined): number {
  const tagClass = typeof tag?.class === "string" ? tag.class : "";
  const rank = (TAG_CLASS_ORDER as readonly string[]).indexOf(tagClass);
  return rank >= 0 ? rank : TAG_CLASS_ORDER.length;
}

/** References sorted by their tag's class rank, then order, then name; unknown tags last. */
export function sortTagReferences(references: readonly TagReference[], tags: readonly TagRecord[]): TagReference[] {
  const byId = new Map(tags.map((tag) => [tag.id, tag]));
  return [...references].sort((a, b) => {
    const ta = byId.get(a.tagId);
    const tb = byId.get(b.tagId);
    return classRank(ta) - classRank(tb) || listedOrder(ta) - listedOrder(tb) || compareNames(nameOf(ta), nameOf(tb));
  });
}
