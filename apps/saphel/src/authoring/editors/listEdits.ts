// A list control reports the whole new list, computed from the list it was
// shown. When an earlier write is still on its way, that list is older than
// the stored one; these functions replay the control's edit (what it added,
// removed or changed) on the stored list instead, so no earlier edit is lost.
import type { TagRecord, TagReference } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { sortTagReferences } from "../controls/tagOrder";

/** The open pack's tags as they are now. */
export function packTags(): readonly TagRecord[] {
  return useWorkspaceStore.getState().activePack?.tags ?? [];
}

export function rebaseIdList(
  shown: readonly string[] | undefined,
  next: readonly string[],
  stored: readonly string[] | undefined,
): string[] {
  const before = shown ?? [];
  const removed = new Set(before.filter((id) => !next.includes(id)));
  const result = (stored ?? []).filter((id) => !removed.has(id));
  for (const id of next) if (!before.includes(id) && !result.includes(id)) result.push(id);
  return result;
}

export function rebaseTagReferences(
  shown: readonly TagReference[] | undefined,
  next: readonly TagReference[],
  stored: readonly TagReference[] | undefined,
  tags: readonly TagRecord[],
): TagReference[] {
  const before = new Map((shown ?? []).map((r) => [r.tagId, r]));
  const after = new Set(next.map((r) => r.tagId));
  const result = (stored ?? []).filter((r) => !before.has(r.tagId) || after.has(r.tagId));
  let added = false;
  for (const reference of next) {
    const old = before.get(reference.tagId);
    if (old && JSON.stringify(old) === JSON.stringify(reference)) continue;
    const at = result.findIndex((r) => r.tagId === reference.tagId);
    if (at >= 0) result[at] = reference;
    else {
      result.push(reference);
      added = true;
    }
  }
  return added ? sortTagReferences(result, tags) : result;
}
