// Peer connections and channels of the desktop host's native bridge.
import { NativePeerConnection } from "./NativePeerConnection";
import type { PeerConnectionFactory } from "./rtcSurface";

export const nativeConnections: PeerConnectionFactory = {
  async createPeerConnection() {
    const connection = new NativePeerConnection();
    await connection.init();
    return connection;
  },
  async createDataChannel(connection, label) {
    if (!(connection instanceof NativePeerConnection)) throw new Error("Not a native peer connection");
    return connection.createDataChannel(label);
  },
};
