// The page's one store for the live peer session: it makes the session
// manager when the user hosts or joins, copies its reports into plain fields
// for the views, and passes sends through.
import { create } from "zustand";
import { isBuildUpToDate } from "../frame/update/runUpdateCheck";
import { registerPeerDisconnect } from "../frame/apps/liveSession";
import { PeerSessionManager, type SessionEnvironment } from "./PeerSessionManager";
import type { ChatMessage, PeerInfo, SessionRole, SessionStatus } from "./peerMessage";

/** A player the host could not connect, with the reason. */
export interface FailedPeer extends PeerInfo {
  reason: string;
}

export interface P2PState {
  status: SessionStatus;
  role: SessionRole | null;
  clavisZoraz: string | null;
  peerId: string;
  peerName: string;
  peers: PeerInfo[];
  /** On a player: the host's name as the relay announced it, kept after the host has gone. */
  hostName: string | null;
  /** Players whose connection could not be made; they are not among `peers`. */
  failedPeers: FailedPeer[];
  /** The relay went while peers stayed connected: they chat on, nobody new can join. */
  relayLost: boolean;
  error: string | null;
  messages: ChatMessage[];
  manager: PeerSessionManager | null;
  setPeerInfo(peerId: string, peerName: string): void;
  host(clavisZoraz: string): Promise<void>;
  join(clavisZoraz: string): Promise<void>;
  disconnect(): void;
  sendChat(text: string): void;
  sendData(type: string, payload: unknown, to?: string): void;
  clearMessages(): void;
}

/** Tests give the store their own relay and connections; the page uses its own. */
let environment: SessionEnvironment | undefined;
export function setSessionEnvironment(next: SessionEnvironment | undefined): void {
  environment = next;
}

const UPDATE_TEXT: Record<SessionRole, string> = {
  host: "Update required - please restart the app to host sessions",
  client: "Update required - please restart the app to join sessions",
};

function errorText(error: unknown): string {
  return error instanceof Error ? `Error: ${error.message}` : String(error);
}

export const useP2PStore = create<P2PState>()((set, get) => {
  async function start(role: SessionRole, clavisZoraz: string): Promise<void> {
    if (!isBuildUpToDate()) {
      set({ error: UPDATE_TEXT[role] });
      return;
    }
    const { peerId, peerName, manager: previous } = get();
    previous?.disconnect();
    // Reports of a manager that is no longer the store's own are dropped.
    const current = () => get().manager === manager;
    const manager: PeerSessionManager = new PeerSessionManager(
      role,
      peerId,
      peerName,
      clavisZoraz,
      {
        onStatusChange: (status) => {
          if (current()) set({ status });
        },
        onPeerJoined: (peer) => {
          if (current())
            set((s) => ({
              peers: [...s.peers.filter((p) => p.id !== peer.id), peer],
              failedPeers: s.failedPeers.filter((p) => p.id !== peer.id),
              hostName: peer.role === "host" ? peer.name : s.hostName,
            }));
        },
        onPeerLeft: (id) => {
          if (current())
            set((s) => ({
              peers: s.peers.filter((p) => p.id !== id),
              failedPeers: s.failedPeers.filter((p) => p.id !== id),
            }));
        },
        onPeerFailed: (peer, reason) => {
          if (current())
            set((s) => ({
              peers: s.peers.filter((p) => p.id !== peer.id),
              failedPeers: [...s.failedPeers.filter((p) => p.id !== peer.id), { ...peer, reason }],
            }));
        },
        onRelayLost: () => {
          if (current()) set({ relayLost: true });
        },
        onChat: (message) => {
          if (current()) set((s) => ({ messages: [...s.messages, message] }));
        },
        onMessage: (message) => console.log("[P2P] Received:", message.type),
        onError: (error) => {
          if (current()) set({ error: error.message });
        },
      },
      environment,
    );
    set({
      manager,
      role,
      clavisZoraz,
      error: null,
      peers: [],
      hostName: null,
      failedPeers: [],
      relayLost: false,
      messages: [],
    });
    try {
      await manager.connect();
    } catch (error) {
      if (current()) set({ error: errorText(error), status: "failed" });
    }
  }

  return {
    status: "disconnected",
    role: null,
    clavisZoraz: null,
    peerId: crypto.randomUUID(),
    peerName: "Player",
    peers: [],
    hostName: null,
    failedPeers: [],
    relayLost: false,
    error: null,
    messages: [],
    manager: null,
    setPeerInfo: (peerId, peerName) => set({ peerId, peerName }),
    host: (clavisZoraz) => start("host", clavisZoraz),
    join: (clavisZoraz) => start("client", clavisZoraz),
    disconnect: () => {
      get().manager?.disconnect();
      set({
        manager: null,
        status: "disconnected",
        role: null,
        clavisZoraz: null,
        peers: [],
        hostName: null,
        failedPeers: [],
        relayLost: false,
        error: null,
      });
    },
    sendChat: (text) => get().manager?.sendChat(text),
    sendData: (type, payload, to) => get().manager?.sendData(type, payload, to),
    clearMessages: () => set({ messages: [] }),
  };
});

registerPeerDisconnect(() => useP2PStore.getState().disconnect());
