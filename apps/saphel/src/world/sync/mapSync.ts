// Mirroring the host's map on the players while a session runs. The host
// answers a player's request with the whole map, sends the new map to every
// player whenever it opens another one, and its world store announces each
// placed, moved and removed prop itself. A player asks for the map once its
// channel to the host is open, shows what arrives and never writes it to
// its own files. What a peer sends is checked like a map file.
import type { StoreApi } from "zustand";
import type { MessageHandler, PeerMessage } from "../../sessions";
import type { MundusState } from "../store/mundusState";
import { readFabricaMoved, readFabricaPlaced, readFabricaRemoved, readMapData } from "./mapMessages";
import { snapshotCache } from "./snapshotCache";

/** The part of the session manager the map sync uses. */
export interface SyncManager {
  addMessageHandler(handler: MessageHandler): () => void;
  sendData(type: string, payload: unknown, to?: string): void;
  getConnectedPeers(): { id: string; role: "client" | "host" }[];
}

type World = Pick<StoreApi<MundusState>, "getState" | "subscribe">;

/** A player's requests answered at most this often; those between are answered once after the wait. */
export const REQUEST_INTERVAL_MS = 2000;
/** How often a player looks whether its channel to the host has opened. */
const OPEN_POLL_MS = 100;

function warnDropped(type: string, from: string, error: unknown): void {
  console.warn("[DUDEZI] Dropped", type, "from", from + ":", error instanceof Error ? error.message : error);
}

/** The host's side: answers map requests and sends each newly opened map to every player. */
export function installHostSync(manager: SyncManager, world: World): () => void {
  const snapshots = snapshotCache(world);
  const answered = new Map<string, number>();
  const waiting = new Map<string, ReturnType<typeof setTimeout>>();

  const sendMap = (to?: string) => {
    // Written once per version of the map, whatever the number of players asking.
    const snapshot = snapshots.current();
    if (!snapshot) return;
    manager.sendData("mundus:map-data", snapshot, to);
  };

  const answer = (peer: string) => {
    if (waiting.has(peer)) return;
    const wait = (answered.get(peer) ?? -Infinity) + REQUEST_INTERVAL_MS - Date.now();
    const run = () => {
      waiting.delete(peer);
      answered.set(peer, Date.now());
      sendMap(peer);
    };
    if (wait <= 0) run();
    else waiting.set(peer, setTimeout(run, wait));
  };

  const remove = manager.addMessageHandler((message: PeerMessage) => {
    switch (message.type) {
      case "mundus:request-map":
        answer(message.from);
        return;
      case "mundus:player-placed-fabrica":
        // Players view the host's map; no control of theirs places props on it.
        warnDropped(message.type, message.from, "players do not place props on the host's map");
        return;
      default:
        return;
    }
  });

  const stopWatching = world.subscribe((state, previous) => {
    if (state.mapGeneration !== previous.mapGeneration && !state._applyingMap) sendMap();
  });

  return () => {
    remove();
    stopWatching();
    for (const timer of waiting.values()) clearTimeout(timer);
    waiting.clear();
  };
}

/** The player's side: asks for the map and follows the host's changes. */
export function installPlayerSync(manager: SyncManager, world: World): () => void {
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

  const handle = (message: PeerMessage) => {
    const store = world.getState();
    switch (message.type) {
      case "mundus:map-data": {
        const map = readMapData(message.payload);
        console.log("[DUDEZI] Received map data:", map.metadata.name);
        void store.applyMapSnapshot(map).catch((error: unknown) => warnDropped(message.type, message.from, error));
        return;
      }
      case "mundus:fabrica-placed": {
        const { entry, record } = readFabricaPlaced(message.payload);
        // After a snapshot still being put in place, so the prop is not cleared with the old map.
        void store
          ._queueMapChange(async () => {
            const now = world.getState();
            const id = now.placeFabrica(record, entry.position, true, entry.id);
            if (!id) return;
            const { x, y, z } = entry.rotation;
            if (entry.scale !== 1 || x !== 0 || y !== 0 || z !== 0)
              now.updateFabricaTransform(id, undefined, entry.rotation, entry.scale);
          })
          .catch((error: unknown) => warnDropped(message.type, message.from, error));
        return;
      }
      case "mundus:fabrica-moved": {
        const moved = readFabricaMoved(message.payload);
        void store
          ._queueMapChange(async () => {
            const now = world.getState();
            if (now.fabricae.has(moved.id))
              now.updateFabricaTransform(moved.id, moved.position, moved.rotation, moved.scale);
          })
          .catch((error: unknown) => warnDropped(message.type, message.from, error));
        return;
      }
      case "mundus:fabrica-removed": {
        const id = readFabricaRemoved(message.payload);
        void store
          ._queueMapChange(async () => world.getState().removeFabrica(id))
          .catch((error: unknown) => warnDropped(message.type, message.from, error));
        return;
      }
      default:
        return;
    }
  };

  const remove = manager.addMessageHandler((message) => {
    try {
      handle(message);
    } catch (error) {
      warnDropped(message.type, message.from, error);
    }
  });
  request();

  return () => {
    ended = true;
    if (poll) clearTimeout(poll);
    remove();
  };
}

/** The handler for this page's part in the session: host, player, or none. */
export function installMapSync(
  manager: SyncManager | null,
  status: "hosting" | "joined" | "disconnected",
  world: World,
): () => void {
  if (!manager) return () => {};
  if (status === "hosting") return installHostSync(manager, world);
  if (status === "joined") return installPlayerSync(manager, world);
  return () => {};
}
