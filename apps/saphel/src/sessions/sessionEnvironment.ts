// The page's own environment for session managers: WebRTC detection, the
// chosen connection implementation, the relay socket and fresh ids.
import { browserConnections } from "./browserConnections";
import { relaySocketUrl } from "./relayBase";
import { browserSocketFactory } from "./signalingSocket";
import { initWebRTC, useNativeWebRTC } from "./webrtcSupport";
import type { SessionEnvironment } from "./PeerSessionManager";
import { nativeConnections } from "./nativeConnections";

export const pageSessionEnvironment: SessionEnvironment = {
  initWebRTC,
  connections: () => (useNativeWebRTC() ? nativeConnections : browserConnections),
  socketFactory: browserSocketFactory,
  socketUrl: () => relaySocketUrl(),
  newId: () => crypto.randomUUID(),
};
