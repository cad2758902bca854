// Moves a tag within its class and renumbers the class 0 … n − 1. Moves run
// one after another, each computed from the tags as the previous one left
// them, so two quick moves never leave two tags with the same number.
import type { TagRecord } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";

/** Order of a tag when a class is renumbered: a missing order counts as 0. */
const storedOrder = (tag: TagRecord) => (typeof tag.order === "number" ? tag.order : 0);
const sameClass = (a: TagRecord, b: TagRecord) => (a.class || "") === (b.class || "");

let chain: Promise<unknown> = Promise.resolve();

async function moveNow(tagId: string, position: number): Promise<void> {
  const store = useWorkspaceStore.getState();
  const tags = store.activePack?.tags ?? [];
  const tag = tags.find((t) => t.id === tagId);
  if (!tag || storedOrder(tag) === position) return;
  const members = tags
    .map((t, index) => ({ t, index }))
    .filter(({ t }) => sameClass(t, tag))
    .sort((a, b) => storedOrder(a.t) - storedOrder(b.t) || a.index - b.index)
    .map(({ t }) => t);
  const target = Math.min(Math.max(0, position), members.length - 1);
  const sequence = members.filter((t) => t.id !== tagId);
  sequence.splice(target, 0, tag);
  for (const [index, member] of sequence.entries()) {
    if (member.order !== index) await useWorkspaceStore.getState().updateTag(member.id, { order: index });
  }
}

export function reorderTagInClass(tag: Pick<TagRecord, "id">, position: number): Promise<void> {
  const run = chain.then(() => moveNow(tag.id, position));
  chain = run.catch(() => undefined);
  return run;
}
