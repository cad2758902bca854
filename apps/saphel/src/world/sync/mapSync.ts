// Mirroring the host's map on the players while a session runs. The host's
// DUDEZI screen answers a player's request with the whole map, sends the new
// map to every player whenever it opens another one, and tells them when it
// shares none (a null "mundus:map-data": no map open, or DUDEZI closed); its
// world store announces each placed, moved and removed prop itself. A
// player follows the host's map for the whole session (sharedMap.ts) and its
// DUDEZI screen shows that copy (sharedMapView.ts).
import type { StoreApi } from "zustand";
import { useP2PStore, type MessageHandler, type PeerMessage } from "../../sessions";
import type { MundusState } from "../store/mundusState";
import { warnDropped } from "./mapMessages";
import { showSharedMap } from "./sharedMapView";
import { errorText } from "../../workspace/errorText";
import { snapshotCache, type MapSnapshot } from "./snapshotCache";

/** The part of the session manager the map sync uses. */
export interface SyncManager {
  addMessageHandler(handler: MessageHandler): () => void;
  sendData(type: string, payload: unknown, to?: string): void;
  getConnectedPeers(): { id: string; role: "client" | "host" }[];
}

type World = Pick<StoreApi<MundusState>, "getState" | "subscribe">;

/** A player's requests answered at most this often; those between are answered once after the wait. */
export const REQUEST_INTERVAL_MS = 2000;

export interface HostSyncOptions {
  /** Whether the map stays shared once this screen closes (DUDEZI still open elsewhere); false tells players it is not. */
  staysShared?: () => boolean;
}

/**
 * The host's side: answers map requests and sends each newly opened map to
 * every player; with no map open, or when DUDEZI closes, players are told
 * that none is shared.
 */
export function installHostSync(manager: SyncManager, world: World, options: HostSyncOptions = {}): () => void {
  const snapshots = snapshotCache(world);
  const answered = new Map<string, number>();
  const waiting = new Map<string, ReturnType<typeof setTimeout>>();

  // A map whose packing failed reaches no player: the game master is told
  // over the view, once per version of the map.
  const watched = new WeakSet<MapSnapshot>();
  const watchPacking = (snapshot: MapSnapshot | null) => {
    if (!snapshot || watched.has(snapshot)) return;
    watched.add(snapshot);
    snapshot.payload.ready.catch((failure: unknown) =>
      world.getState()._refuse(`The map could not be sent to the players: ${errorText(failure)}`),
    );
  };

  const sendMap = (to?: string) => {
    const state = world.getState();
    // Without a view the terrain is gone: what would be sent is no map but a
    // flat one. A map is written once per version, whatever the number of
    // players asking.
    const snapshot = state.scene ? snapshots.current() : null;
    watchPacking(snapshot);
    manager.sendData("mundus:map-data", snapshot?.payload ?? null, to);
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

  // Players ask for the map once their connections are made. It is packed
  // when the host starts sharing it and again when a player joins after it
  // changed, so that it is ready, or nearly, when asked for.
  const prepare = () => {
    if (world.getState().scene) watchPacking(snapshots.current());
  };
  const stopPreparing = useP2PStore.subscribe((state, previous) => {
    if (state.peers.some((peer) => !previous.peers.includes(peer))) prepare();
  });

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

  prepare();

  return () => {
    remove();
    stopWatching();
    stopPreparing();
    for (const timer of waiting.values()) clearTimeout(timer);
    waiting.clear();
    if (!(options.staysShared?.() ?? false)) manager.sendData("mundus:map-data", null);
  };
}

/** This screen's part in the session: the host's map sync, the player's view of the shared map, or none. */
export function installMapSync(
  manager: SyncManager | null,
  status: "hosting" | "joined" | "disconnected",
  world: World,
  options: HostSyncOptions = {},
): () => void {
  if (status === "joined") return showSharedMap(world);
  if (status === "hosting" && manager) return installHostSync(manager, world, options);
  return () => {};
}
