// A peer connection that lives in the desktop host, driven through the
// bridge commands and the host event "webrtc-event". Its events (and its
// channels') are routed to it from before the host creates the connection,
// so nothing is missed in between.
import { invoke } from "../host/invoke";
import { NativeDataChannel } from "./nativeDataChannel";
import { routeConnectionEvents, type WebRtcEvent } from "./nativeEvents";
import {
  candidateType,
  type CandidateEvent,
  type CandidateRecord,
  type SessionDataChannel,
  type SessionDescription,
  type SessionPeerConnection,
} from "./rtcSurface";

/** Messages kept for a channel the page has not been told of yet. */
const MAX_EARLY_MESSAGES = 1024;

export class NativePeerConnection implements SessionPeerConnection {
  readonly connectionId: string;
  unlisten: (() => Promise<void>) | null = null;
  _connectionState = "new";
  _remoteDescription: SessionDescription | null = null;
  incomingChannels = new Map<string, NativeDataChannel>();
  onicecandidate: ((event: CandidateEvent) => void) | null = null;
  ondatachannel: ((event: { channel: SessionDataChannel }) => void) | null = null;
  onconnectionstatechange: ((event?: unknown) => void) | null = null;
  private readonly ownChannels = new Map<string, NativeDataChannel>();
  private readonly earlyMessages = new Map<string, string[]>();
  private closed = false;

  constructor(connectionId: string = crypto.randomUUID()) {
    this.connectionId = connectionId;
  }

  get connectionState(): string {
    return this._connectionState;
  }

  get remoteDescription(): SessionDescription | null {
    return this._remoteDescription;
  }

  async init(): Promise<void> {
    const stop = await routeConnectionEvents(this.connectionId, (event) => this.handleEvent(event));
    this.unlisten = async () => stop();
    try {
      await invoke("webrtc_create_connection", { connectionId: this.connectionId });
    } catch (error) {
      await this.endSubscription();
      throw error;
    }
  }

  handleEvent(event: WebRtcEvent): void {
    if (this.closed) return;
    const payload = event.payload;
    switch (event.event_type) {
      case "ice-candidate": {
        const text = typeof payload.candidate === "string" ? payload.candidate : "";
        console.log(`[ICE-Native] Gathered ${candidateType(text)} candidate:`, text.slice(0, 60));
        if (!this.onicecandidate || text === "") return;
        const record: CandidateRecord = {
          candidate: text,
          sdpMid: typeof payload.sdpMid === "string" ? payload.sdpMid : "",
          sdpMLineIndex: typeof payload.sdpMLineIndex === "number" ? payload.sdpMLineIndex : 0,
        };
        this.onicecandidate({ candidate: { ...record, toJSON: () => ({ ...record }) } });
        return;
      }
      case "connection-state": {
        const state = typeof payload.state === "string" ? payload.state : "unknown";
        console.log("[WebRTC-Native] Connection state changed: " + state);
        this._connectionState = state;
        this.onconnectionstatechange?.({});
        return;
      }
      case "ice-connection-state":
        console.log("[ICE-Native] ICE connection state: " + String(payload.state));
        return;
      case "data-channel-open": {
        const label = payload.channel;
        if (typeof label !== "string") return;
        const own = this.ownChannels.get(label);
        if (own) {
          own.receiveOpen();
          return;
        }
        if (this.incomingChannels.has(label)) return;
        const channel = new NativeDataChannel(this.connectionId, label);
        channel.initAsIncoming();
        for (const data of this.earlyMessages.get(label) ?? []) channel.receiveMessage(data);
        this.earlyMessages.delete(label);
        this.incomingChannels.set(label, channel);
        this.ondatachannel?.({ channel });
        return;
      }
      case "data-channel-message": {
        const label = payload.channel;
        if (typeof label !== "string" || typeof payload.data !== "string") return;
        const channel = this.ownChannels.get(label) ?? this.incomingChannels.get(label);
        if (channel) {
          channel.receiveMessage(payload.data);
          return;
        }
        // A message can overtake the announcement of its channel: keep it for the channel.
        const early = this.earlyMessages.get(label) ?? [];
        if (early.length < MAX_EARLY_MESSAGES) early.push(payload.data);
        this.earlyMessages.set(label, early);
        return;
      }
      default:
        return;
    }
  }

  async createDataChannel(label: string): Promise<NativeDataChannel> {
    await invoke("webrtc_create_data_channel", { connectionId: this.connectionId, label });
    const channel = new NativeDataChannel(this.connectionId, label);
    this.ownChannels.set(label, channel);
    await channel.init();
    return channel;
  }

  async createOffer(): Promise<SessionDescription> {
    return readDescription(await invoke("webrtc_create_offer", { connectionId: this.connectionId }));
  }

  async createAnswer(): Promise<SessionDescription> {
    return readDescription(await invoke("webrtc_create_answer", { connectionId: this.connectionId }));
  }

  /** The bridge's offer and answer commands set the local description themselves. */
  async setLocalDescription(_description: SessionDescription): Promise<void> {}

  async setRemoteDescription(description: SessionDescription): Promise<void> {
    const record = { type: description.type, sdp: description.sdp };
    await invoke("webrtc_set_remote_description", { connectionId: this.connectionId, description: record });
    this._remoteDescription = record;
  }

  async addIceCandidate(candidate: CandidateRecord): Promise<void> {
    await invoke("webrtc_add_ice_candidate", {
      connectionId: this.connectionId,
      candidate: { candidate: candidate.candidate, sdpMid: candidate.sdpMid, sdpMLineIndex: candidate.sdpMLineIndex },
    });
  }

  /** Ends the subscription, closes every channel here and the connection in the host. */
  async close(): Promise<void> {
    if (this.closed) return;
    this.closed = true;
    for (const channel of [...this.ownChannels.values(), ...this.incomingChannels.values()]) channel.close();
    this.earlyMessages.clear();
    await this.endSubscription();
    await invoke("webrtc_close_connection", { connectionId: this.connectionId });
  }

  private async endSubscription(): Promise<void> {
    const unlisten = this.unlisten;
    this.unlisten = null;
    if (unlisten) await unlisten();
  }
}

function readDescription(result: unknown): SessionDescription {
  const fields = (typeof result === "object" && result !== null ? result : {}) as Record<string, unknown>;
  if (typeof fields.type !== "string" || typeof fields.sdp !== "string") {
    throw new Error("The host answered without a session description");
  }
  return { type: fields.type, sdp: fields.sdp };
}
