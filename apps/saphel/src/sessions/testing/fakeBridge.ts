// Test helper: a fake desktop host whose WebRTC bridge joins the connections
// the page creates in-process, emitting "webrtc-event" the way the host does:
// the events that come together cross to the page together.
// Never imported by the page.
import { createFakeHost, type FakeHost } from "../../host/testing/fakeHost";

interface BridgeConnection {
  id: string;
  channels: string[];
  local: "offer" | "answer" | null;
  remoteOf: string | null;
  closed: boolean;
}

export interface FakeBridge {
  host: FakeHost;
  connections: Map<string, BridgeConnection>;
  /** Emits one "webrtc-event" to every listener of the page. */
  emit(connectionId: string, eventType: string, payload: Record<string, unknown>): void;
  /** Hands every listener of "webrtc-event" these payloads in one crossing, as they stand. */
  emitAll(payloads: unknown): void;
  listenerCount(): number;
  /** Delay (ms) of the nth send call; a channel's sends are still carried out in call order. */
  sendDelay: (n: number) => number;
  /** The host's refusal of one text, or null when it is sent. */
  refuseSend: (data: string) => string | null;
}

const later = (ms = 0) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export function createFakeBridge(): FakeBridge {
  const connections = new Map<string, BridgeConnection>();
  const listeners = new Map<number, number>();
  let nextEventId = 1;
  let sends = 0;
  // Like the host: the sends of one channel are carried out one after another, in call order.
  const lanes = new Map<string, Promise<unknown>>();
  const bridge: FakeBridge = {
    host: createFakeHost(),
    connections,
    emit(connectionId, eventType, payload) {
      bridge.emitAll([{ connection_id: connectionId, event_type: eventType, payload }]);
    },
    emitAll(payloads) {
      bridge.host.deliver({ event: "webrtc-event", id: 0, payloads });
    },
    listenerCount: () => listeners.size,
    sendDelay: () => 0,
    refuseSend: () => null,
  };
  const get = (args: Record<string, unknown>): BridgeConnection => {
    const connection = connections.get(String(args.connectionId));
    if (!connection || connection.closed) throw new Error(`Connection not found: ${String(args.connectionId)}`);
    return connection;
  };
  const gather = (connection: BridgeConnection) =>
    void later().then(() => {
      const port = 40000 + connections.size;
      bridge.emit(connection.id, "ice-candidate", {
        candidate: `candidate:1 1 UDP 2015363327 127.0.0.1 ${port} typ host`,
        sdpMid: "",
        sdpMLineIndex: 0,
      });
      bridge.emit(connection.id, "ice-candidate", { candidate: "", sdpMid: "", sdpMLineIndex: 0 });
    });
  const connectIfReady = (connection: BridgeConnection) => {
    const other = connection.remoteOf ? connections.get(connection.remoteOf) : undefined;
    if (!other || other.remoteOf !== connection.id || !connection.local || !other.local) return;
    const offerer = connection.local === "offer" ? connection : other;
    const answerer = offerer === connection ? other : connection;
    void later().then(() => {
      for (const side of [offerer, answerer]) bridge.emit(side.id, "connection-state", { state: "connected" });
      for (const label of offerer.channels) {
        answerer.channels.push(label);
        bridge.emit(offerer.id, "data-channel-open", { channel: label });
        bridge.emit(answerer.id, "data-channel-open", { channel: label });
      }
    });
  };

  const table: Record<string, (args: Record<string, unknown>) => unknown> = {
    webrtc_is_available: () => true,
    "plugin:event|listen": (args) => {
      const eventId = nextEventId++;
      listeners.set(eventId, Number(args.handler));
      return eventId;
    },
    "plugin:event|unlisten": (args) => {
      listeners.delete(Number(args.eventId));
      return null;
    },
    webrtc_create_connection: (args) => {
      const id = String(args.connectionId);
      if (connections.has(id)) throw new Error("Failed to create peer connection: id in use");
      connections.set(id, { id, channels: [], local: null, remoteOf: null, closed: false });
      return null;
    },
    webrtc_create_data_channel: (args) => {
      get(args).channels.push(String(args.label));
      return null;
    },
    webrtc_create_offer: (args) => {
      const connection = get(args);
      connection.local = "offer";
      gather(connection);
      return { type: "offer", sdp: `bridge:${connection.id}` };
    },
    webrtc_create_answer: (args) => {
      const connection = get(args);
      if (!connection.remoteOf) throw new Error("Failed to create answer: no remote description");
      connection.local = "answer";
      gather(connection);
      connectIfReady(connection);
      return { type: "answer", sdp: `bridge:${connection.id}` };
    },
    webrtc_set_remote_description: (args) => {
      const connection = get(args);
      const description = args.description as { type: string; sdp: string };
      const otherId = description.sdp.replace(/^bridge:/, "");
      if (!connections.has(otherId)) throw new Error("Failed to set remote description: bad SDP");
      connection.remoteOf = otherId;
      connectIfReady(connection);
      return null;
    },
    webrtc_add_ice_candidate: (args) => {
      const connection = get(args);
      if (!connection.remoteOf) throw new Error("Failed to add ICE candidate: no remote description");
      return null;
    },
    webrtc_send_data: async (args) => {
      const connection = get(args);
      const label = String(args.channel);
      if (!connection.channels.includes(label)) throw new Error(`Data channel not found: ${label}`);
      // Like the host: `data`, then the texts that came with it, each sent even when one before it was refused.
      const texts = [String(args.data), ...(Array.isArray(args.following) ? args.following.map(String) : [])];
      const delay = bridge.sendDelay(sends++);
      const key = `${connection.id}:${label}`;
      let failure: string | null = null;
      const done = (lanes.get(key) ?? Promise.resolve()).then(async () => {
        await later(delay);
        // Like the host: the messages that arrive together cross to the page together.
        const arrived: unknown[] = [];
        for (const data of texts) {
          const refused = bridge.refuseSend(data);
          if (refused !== null) failure ??= refused;
          else if (connection.remoteOf)
            arrived.push({
              connection_id: connection.remoteOf,
              event_type: "data-channel-message",
              payload: { channel: label, data },
            });
        }
        if (arrived.length > 0) bridge.emitAll(arrived);
      });
      lanes.set(key, done);
      await done;
      if (failure !== null) throw new Error(failure);
      return null;
    },
    webrtc_close_connection: (args) => {
      const connection = connections.get(String(args.connectionId));
      if (connection && !connection.closed) {
        connection.closed = true;
        const other = connection.remoteOf ? connections.get(connection.remoteOf) : undefined;
        if (other && !other.closed)
          void later().then(() => bridge.emit(other.id, "connection-state", { state: "disconnected" }));
      }
      return null;
    },
  };
  for (const [command, handler] of Object.entries(table)) bridge.host.handlers.set(command, handler);
  return bridge;
}
