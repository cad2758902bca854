// The edits both workspace tests make, in the browser and inside the desktop
// host: a new pack "Deep Sea" with a tag, a gambit, a vivorum and a tag that
// is deleted again, edits in quick succession, then a manifest change. Each
// test then checks the files and what a reload finds.
import type { WorkspaceState } from "../../src/workspace/useWorkspaceStore";

export interface DeepSeaIds {
  tag: string;
  gambit: string;
  doomed: string;
  vivorum: string;
}

/** Creates and edits the pack; `onCreated` runs once the new pack is open, before any record is added. */
export async function createAndEditDeepSea(ws: () => WorkspaceState, onCreated?: () => void): Promise<DeepSeaIds> {
  await ws().createFragmentum("Deep Sea", { name: "Deep Sea" });
  onCreated?.();
  const tag = await ws().addTag({ name: "WATER" });
  const gambit = await ws().addGambit();
  const doomed = await ws().addTag();
  const vivorum = await ws().addVivorum({ name: "Kraken" });
  // Edits in quick succession, not awaited one by one.
  await Promise.all([
    ws().updateGambit(gambit, { name: "Tidal Strike" }),
    ws().updateGambit(gambit, { addOnCost: "2x", tags: [{ tagId: tag, value: "3" }] }),
    ws().updateVivorum(vivorum, { category: "eldritch", playable: true }),
  ]);
  await ws().deleteTag(doomed);
  await ws().updateManifest({ version: "0.2.0" });
  return { tag, gambit, doomed, vivorum };
}
