// The map as players receive it, taken and packed once per version of the
// map and sent as that same packed text to every player who asks until the
// map changes. Every change of the open map publishes a new map record,
// scale, tile map or prop map (the world store's actions replace state,
// never change it in place), so the four together name the version.
import type { StoreApi } from "zustand";
import type { PendingPayload } from "../../sessions";
import type { MundusState } from "../store/mundusState";
import { captureMapSnapshot } from "../maps/mapContents";
import { packMapSnapshot } from "./mapMessages";

type World = Pick<StoreApi<MundusState>, "getState">;
type Version = readonly [MundusState["currentMap"], number, MundusState["tiles"], MundusState["fabricae"]];

const versionOf = (state: MundusState): Version => [state.currentMap, state.metrica, state.tiles, state.fabricae];
const sameVersion = (a: Version, b: Version) => a.every((part, i) => part === b[i]);

export interface MapSnapshot {
  /**
   * What goes to players: the map as it was when the version was asked for,
   * packed, ready once packing ends. The map's grids are let go once packed.
   */
  readonly payload: PendingPayload;
}

export interface SnapshotCache {
  /** The open map's snapshot, or null without an open map. */
  current(): MapSnapshot | null;
  /** Snapshots taken so far (each version once). */
  readonly builds: number;
}

export function snapshotCache(world: World): SnapshotCache {
  let version: Version | null = null;
  let current: MapSnapshot | null = null;
  let builds = 0;
  return {
    current() {
      const state = world.getState();
      const now = versionOf(state);
      if (version && sameVersion(version, now)) return current;
      // Taken now, so what is sent is the map as it was when asked for,
      // whatever changes while it is packed.
      const capture = captureMapSnapshot(state);
      current = capture && { payload: packMapSnapshot(capture) };
      version = now;
      if (capture) builds++;
      return current;
    },
    get builds() {
      return builds;
    },
  };
}
