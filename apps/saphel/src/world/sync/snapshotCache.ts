// The map as players receive it, written once per version of the map and
// sent as that same text to every player who asks until the map changes.
// Every change of the open map publishes a new map record, scale, tile map
// or prop map (the world store's actions replace state, never change it in
// place), so the four together name the version.
import type { StoreApi } from "zustand";
import { SerializedPayload } from "../../sessions";
import type { MundusState } from "../store/mundusState";

type World = Pick<StoreApi<MundusState>, "getState">;
type Version = readonly [MundusState["currentMap"], number, MundusState["tiles"], MundusState["fabricae"]];

const versionOf = (state: MundusState): Version => [state.currentMap, state.metrica, state.tiles, state.fabricae];
const sameVersion = (a: Version, b: Version) => a.every((part, i) => part === b[i]);

export interface SnapshotCache {
  /** The open map's snapshot as JSON text, or null without an open map. */
  current(): SerializedPayload | null;
  /** Snapshots written so far (each version once). */
  readonly builds: number;
}

export function snapshotCache(world: World): SnapshotCache {
  let version: Version | null = null;
  let text: SerializedPayload | null = null;
  let builds = 0;
  return {
    current() {
      const state = world.getState();
      const now = versionOf(state);
      if (version && sameVersion(version, now)) return text;
      const snapshot = state.mapSnapshot();
      text = snapshot ? new SerializedPayload(JSON.stringify(snapshot)) : null;
      version = now;
      if (snapshot) builds++;
      return text;
    },
    get builds() {
      return builds;
    },
  };
}
