// Text typed into a field and held by it until typing pauses (see
// `useHeldText`). Whoever reads what the fields hold (a save, an export, a
// question about unsaved work) first hands every held text to its owner.

const held = new Set<() => void>();

/** Counts `send` among the texts held; gives the function that takes it out again. */
export function holdText(send: () => void): () => void {
  held.add(send);
  return () => held.delete(send);
}

/** Hands every text a field holds to its owner now. */
export function sendHeldText(): void {
  for (const send of [...held]) send();
}
