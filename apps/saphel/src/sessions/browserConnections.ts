// Peer connections and channels of the web view's own WebRTC.
import { pageIceServers } from "./pageIceServers";
import type { PeerConnectionFactory, SessionDataChannel, SessionPeerConnection } from "./rtcSurface";

export const browserConnections: PeerConnectionFactory = {
  async createPeerConnection() {
    const connection = new RTCPeerConnection({ iceServers: pageIceServers() });
    return connection as unknown as SessionPeerConnection;
  },
  async createDataChannel(connection, label) {
    const channel = (connection as unknown as RTCPeerConnection).createDataChannel(label, { ordered: true });
    return channel as unknown as SessionDataChannel;
  },
};
