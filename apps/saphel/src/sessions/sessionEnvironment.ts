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
  // useNativeWebRTC is the adapter's flag reader, not a React hook.
  // eslint-disable-next-line react-hooks/rules-of-hooks
  connections: () => (useNativeWebRTC() ? nativeConnections : browserConnections),
  socketFactory: browserSocketFactory,
  socketUrl: () => relaySocketUrl(),
  newId: () => crypto.randomUUID(),
};
