// Test helper: managers wired to a fake relay and fake peer connections,
// each recording what its callbacks saw. Never imported by the page.
import { PeerSessionManager, type SessionEnvironment } from "../PeerSessionManager";
import type { ChatMessage, PeerInfo, PeerMessage, SessionRole, SessionStatus } from "../peerMessage";
import { fakeConnections, type FakeConnections } from "./fakeRtc";
import type { FakeRelay } from "./fakeRelay";
import type { SocketFactory } from "../signalingSocket";

export interface Recorded {
  statuses: SessionStatus[];
  joined: PeerInfo[];
  left: string[];
  chats: ChatMessage[];
  messages: PeerMessage[];
  errors: string[];
  failed: { id: string; name: string; reason: string }[];
  relayLost: number;
}

export interface TestSession {
  manager: PeerSessionManager;
  seen: Recorded;
  connections: FakeConnections;
}

let counter = 0;

export function testEnvironment(
  socketFactory: SocketFactory,
  connections: FakeConnections,
  webrtc = true,
): SessionEnvironment {
  return {
    initWebRTC: async () => webrtc,
    connections: () => connections,
    socketFactory,
    socketUrl: () => "ws://relay.test/api/relay/ws",
    newId: () => `id-${++counter}`,
  };
}

export function makeSession(
  relay: { factory: SocketFactory } | FakeRelay,
  role: SessionRole,
  peerId: string,
  peerName = peerId,
  code = "ABCD",
  webrtc = true,
): TestSession {
  const seen: Recorded = {
    statuses: [],
    joined: [],
    left: [],
    chats: [],
    messages: [],
    errors: [],
    failed: [],
    relayLost: 0,
  };
  const connections = fakeConnections();
  const manager = new PeerSessionManager(
    role,
    peerId,
    peerName,
    code,
    {
      onStatusChange: (status) => seen.statuses.push(status),
      onPeerJoined: (peer) => seen.joined.push(peer),
      onPeerLeft: (id) => seen.left.push(id),
      onChat: (message) => seen.chats.push(message),
      onMessage: (message) => seen.messages.push(message),
      onError: (error) => seen.errors.push(error.message),
      onPeerFailed: (peer, reason) => seen.failed.push({ id: peer.id, name: peer.name, reason }),
      onRelayLost: () => seen.relayLost++,
    },
    testEnvironment(relay.factory, connections, webrtc),
  );
  return { manager, seen, connections };
}

/** Hosts, joins the given players, and waits until every channel is open. */
export async function startStar(
  relay: FakeRelay,
  playerIds: string[],
): Promise<{ host: TestSession; players: TestSession[] }> {
  const { vi } = await import("vitest");
  const host = makeSession(relay, "host", "gm");
  await host.manager.connect();
  const players: TestSession[] = [];
  for (const id of playerIds) {
    const player = makeSession(relay, "client", id);
    await player.manager.connect();
    players.push(player);
  }
  await vi.waitFor(() => {
    if (host.manager.getConnectedPeers().length !== playerIds.length) throw new Error("host channels not open");
    for (const player of players)
      if (player.manager.getConnectedPeers().length !== 1) throw new Error("player channel not open");
  });
  return { host, players };
}
