// A player's copy of the map the game master shares, followed for the whole
// session whatever the player has open: the player asks for it once the
// channel to the host is open, takes the host's snapshot ("mundus:map-data";
// a null payload says no map is shared), and keeps it up to date with every
// placed, moved and removed prop. A view of the world shows this copy
// (sharedMapView.ts); nothing of it is ever written to the player's files.
// What the host sends is checked like a map file first; a whole map that
// cannot be read leaves the copy as it was and says why on the screen.
// Messages are taken in the order they came, each after the one before is
// done (a packed map is unpacked before the prop changes sent after it).
import { create } from "zustand";
import type { PeerMessage } from "../../sessions";
import type { CheckedMap, ShownFabrica } from "../maps/mapShape";
import {
  isPackedMapData,
  readFabricaMoved,
  readFabricaPlaced,
  readFabricaRemoved,
  readMapData,
  readPackedMapData,
  warnDropped,
  type FabricaMoved,
} from "./mapMessages";
import type { SyncManager } from "./mapSync";

export interface SharedMapState {
  /** The host's map as the player follows it; null while the host shares none (or has not said yet). */
  map: CheckedMap | null;
  /** Why the last map the host sent could not be shown; null once one is. */
  failure: string | null;
}

export const useSharedMapStore = create<SharedMapState>()(() => ({ map: null, failure: null }));

/** What changed in the followed map: a whole new map (or none), or one prop. */
export type SharedMapEvent =
  | { kind: "map" }
  | { kind: "placed"; shown: ShownFabrica }
  | { kind: "moved"; moved: FabricaMoved }
  | { kind: "removed"; id: string };

const listeners = new Set<(event: SharedMapEvent) => void>();

/** Calls `listener` after each change of the followed map; answers its removal. */
export function onSharedMapChange(listener: (event: SharedMapEvent) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function announce(event: SharedMapEvent): void {
  for (const listener of [...listeners]) {
    try {
      listener(event);
    } catch (error) {
      console.error("[DUDEZI] A view of the shared map failed:", error);
    }
  }
}

/** How often a player looks whether its channel to the host has opened. */
const OPEN_POLL_MS = 100;

function moveEntry(shown: ShownFabrica, moved: FabricaMoved): ShownFabrica {
  const entry = { ...shown.entry };
  if (moved.position) entry.position = { ...moved.position };
  if (moved.rotation) entry.rotation = { ...moved.rotation };
  if (moved.scale !== undefined) entry.scale = moved.scale;
  return { ...shown, entry };
}

/** The followed map with one message of the host applied; null when the message changes nothing. */
function followed(map: CheckedMap, event: Exclude<SharedMapEvent, { kind: "map" }>): CheckedMap | null {
  switch (event.kind) {
    case "placed": {
      const { entry } = event.shown;
      const others = map.fabricae.filter((checked) => (checked.shown?.entry.id ?? null) !== entry.id);
      return { ...map, fabricae: [...others, { shown: event.shown, raw: entry }] };
    }
    case "moved": {
      const at = map.fabricae.findIndex((checked) => checked.shown?.entry.id === event.moved.id);
      const checked = map.fabricae[at];
      if (!checked?.shown) return null;
      const shown = moveEntry(checked.shown, event.moved);
      const fabricae = [...map.fabricae];
      fabricae[at] = { shown, raw: shown.entry };
      return { ...map, fabricae };
    }
    case "removed": {
      const fabricae = map.fabricae.filter((checked) => checked.shown?.entry.id !== event.id);
      return fabricae.length === map.fabricae.length ? null : { ...map, fabricae };
    }
  }
}

/** Follows the host's map over one session's manager; answers the function that stops it. */
export function followHostMap(manager: SyncManager): () => void {
  let ended = false;
  let poll: ReturnType<typeof setTimeout> | null = null;
  const request = () => {
    if (ended) return;
    if (!manager.getConnectedPeers().some((peer) => peer.role === "host")) {
      // Sent on a channel that is not open yet, the request would be lost.
      poll = setTimeout(request, OPEN_POLL_MS);
      return;
    }
    poll = null;
    console.log("[DUDEZI] Client connected, requesting map from host");
    manager.sendData("mundus:request-map", {});
  };

  const change = (event: Exclude<SharedMapEvent, { kind: "map" }>) => {
    const { map } = useSharedMapStore.getState();
    // The host sends changes of the map it shares; without that map they belong to nothing shown.
    if (!map) return;
    const next = followed(map, event);
    if (!next) return;
    useSharedMapStore.setState({ map: next });
    announce(event);
  };

  const takeMap = async (payload: unknown) => {
    let map: CheckedMap | null;
    try {
      map =
        payload === null ? null : isPackedMapData(payload) ? await readPackedMapData(payload) : readMapData(payload);
    } catch (error) {
      if (ended) return;
      const reason = error instanceof Error ? error.message : String(error);
      useSharedMapStore.setState({ failure: `The map the GERENS shared could not be read: ${reason}` });
      throw error;
    }
    if (ended) return;
    console.log("[DUDEZI] Received map data:", map ? map.metadata.name : "no map shared");
    useSharedMapStore.setState({ map, failure: null });
    announce({ kind: "map" });
  };

  const handle = async (message: PeerMessage) => {
    switch (message.type) {
      case "mundus:map-data":
        await takeMap(message.payload);
        return;
      case "mundus:fabrica-placed":
        change({ kind: "placed", shown: readFabricaPlaced(message.payload) });
        return;
      case "mundus:fabrica-moved":
        change({ kind: "moved", moved: readFabricaMoved(message.payload) });
        return;
      case "mundus:fabrica-removed":
        change({ kind: "removed", id: readFabricaRemoved(message.payload) });
        return;
      default:
        return;
    }
  };

  // Each message is taken once the one before it is done.
  let taking: Promise<void> = Promise.resolve();
  const remove = manager.addMessageHandler((message) => {
    taking = taking.then(async () => {
      if (ended) return;
      try {
        await handle(message);
      } catch (error) {
        warnDropped(message.type, message.from, error);
      }
    });
  });
  request();
  return () => {
    ended = true;
    // What could not be read belongs to this session alone.
    useSharedMapStore.setState({ failure: null });
    if (poll) clearTimeout(poll);
    remove();
  };
}

/** A joined session's follow of its host's map: the copy starts empty; answers the function that stops it. */
export function followJoinedSession(manager: SyncManager): () => void {
  useSharedMapStore.setState({ map: null, failure: null });
  announce({ kind: "map" });
  return followHostMap(manager);
}
