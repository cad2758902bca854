// One live session seen from one peer: a star around the host, one ordered
// "data" channel per player, signalling over the relay socket.
import { readChatPayload } from "./chatPayload";
import {
  CHUNK_TYPE,
  ChunkJoiner,
  frameEnvelope,
  frameMessage,
  framePayload,
  type PayloadFrames,
} from "./messageChunking";
import {
  envelopeHead,
  envelopeText,
  makeEnvelope,
  PendingPayload,
  readEnvelope,
  SerializedPayload,
  type ChatMessage,
  type MessageHandler,
  type PeerInfo,
  type PeerMessage,
  type SessionRole,
  type SessionStatus,
} from "./peerMessage";
import { acceptsMessageType } from "./peerMessagePolicy";
import { reasonOf } from "./packedText";
import {
  candidateType,
  type CandidateRecord,
  type PeerConnectionFactory,
  type SessionDataChannel,
  type SessionDescription,
  type SessionPeerConnection,
} from "./rtcSurface";
import { readIncomingSignal, type OutgoingSignal } from "./signalMessages";
import { pageSessionEnvironment } from "./sessionEnvironment";
import { SignalingSocket, type SocketFactory } from "./signalingSocket";

export const NO_WEBRTC_MESSAGE =
  "WebRTC is not supported in this environment. Please use the web version for P2P connections.";

/** Remote candidates kept per peer while its description is missing. */
const MAX_PENDING_CANDIDATES = 256;

export interface SessionCallbacks {
  onStatusChange?: (status: SessionStatus) => void;
  onPeerJoined?: (peer: PeerInfo) => void;
  onPeerLeft?: (peerId: string) => void;
  onChat?: (message: ChatMessage) => void;
  onMessage?: (message: PeerMessage) => void;
  onError?: (error: Error) => void;
  /** A player whose connection could not be made, or failed: it has been closed and forgotten. */
  onPeerFailed?: (peer: PeerInfo, reason: string) => void;
  /** The relay's socket went while peers are still connected: they stay, nobody new can join. */
  onRelayLost?: () => void;
}

/** What a manager needs from the page; tests pass their own. */
export interface SessionEnvironment {
  initWebRTC(): Promise<boolean>;
  connections(): PeerConnectionFactory;
  socketFactory?: SocketFactory;
  socketUrl(): string;
  newId(): string;
}

interface HandlerEntry {
  handler: MessageHandler;
}

export class PeerSessionManager {
  readonly role: SessionRole;
  readonly peerId: string;
  readonly peerName: string;
  readonly clavisZoraz: string;
  signaling: SignalingSocket | null = null;
  peers = new Map<string, SessionPeerConnection>();
  dataChannels = new Map<string, SessionDataChannel>();
  /** Frames waiting for a channel's queue to drain, and messages whose frames are still being made, per channel. */
  private outgoing = new Map<SessionDataChannel, Outgoing[]>();
  /** Payloads already cut into frames, kept while something holds the payload. */
  private readonly payloadFrames = new WeakMap<SerializedPayload, PayloadFrames>();
  callbacks: SessionCallbacks;
  status: SessionStatus = "disconnected";
  pendingCandidates = new Map<string, CandidateRecord[]>();
  messageHandlers: HandlerEntry[] = [];

  private readonly environment: SessionEnvironment;
  private factory: PeerConnectionFactory | null = null;
  /** On a player: the host named by the relay; offers and candidates are taken from it alone. */
  private hostId: string | null = null;
  private opening = false;
  private ended = false;
  /** Names the relay announced for each peer ("peer-joined", "host-info"); chat lines carry these, never their own. */
  private readonly announcedNames = new Map<string, string>();
  /** The relay's socket closed while peers stayed connected. */
  private relayLost = false;
  /** Peers reported gone and not come again: a second report of their going is dropped. */
  private readonly departed = new Set<string>();

  constructor(
    role: SessionRole,
    peerId: string,
    peerName: string,
    clavisZoraz: string,
    callbacks: SessionCallbacks = {},
    environment: SessionEnvironment = pageSessionEnvironment,
  ) {
    this.role = role;
    this.peerId = peerId;
    this.peerName = peerName;
    this.clavisZoraz = clavisZoraz;
    this.callbacks = callbacks;
    this.environment = environment;
  }

  async connect(): Promise<void> {
    const available = await this.environment.initWebRTC();
    if (this.ended) throw new Error("Session ended");
    if (!available) {
      const error = new Error(NO_WEBRTC_MESSAGE);
      this.callbacks.onError?.(error);
      this.setStatus("failed");
      throw error;
    }
    this.factory = this.environment.connections();
    this.setStatus("connecting");
    const socket = new SignalingSocket(
      {
        onMessage: (message) => this.handleSignalingMessage(message),
        onError: (error) => this.onSocketError(error),
        onClose: () => this.onSocketClose(),
      },
      this.environment.socketFactory,
    );
    this.signaling = socket;
    const first: OutgoingSignal = {
      type: this.role === "host" ? "host-session" : "join-session",
      clavisZoraz: this.clavisZoraz,
      peerId: this.peerId,
      peerName: this.peerName,
    };
    this.opening = true;
    try {
      await socket.open(this.environment.socketUrl(), first);
    } catch (error) {
      // Ended while the socket was opening: the session was closed on purpose.
      if (this.ended) throw new Error("Session ended", { cause: error });
      this.setStatus("failed");
      throw error;
    } finally {
      this.opening = false;
    }
  }

  disconnect(): void {
    this.ended = true;
    this.closeAllPeers();
    this.signaling?.close();
    this.signaling = null;
    this.setStatus("disconnected");
  }

  sendChat(text: string): void {
    const message: ChatMessage = {
      id: this.environment.newId(),
      from: this.peerId,
      fromName: this.peerName,
      text,
      timestamp: Date.now(),
    };
    this.broadcast(makeEnvelope("chat", this.peerId, message));
    this.callbacks.onChat?.(message);
  }

  sendData(type: string, payload: unknown, to?: string): void {
    const message = makeEnvelope(type, this.peerId, payload, to);
    if (to !== undefined) this.sendToPeer(to, message);
    else this.broadcast(message);
  }

  getStatus(): SessionStatus {
    return this.status;
  }

  getConnectedPeers(): { id: string; role: "client" | "host" }[] {
    const role = this.role === "host" ? "client" : "host";
    return [...this.dataChannels].filter(([, channel]) => channel.readyState === "open").map(([id]) => ({ id, role }));
  }

  setStatus(status: SessionStatus): void {
    if (status === this.status) return;
    this.status = status;
    this.callbacks.onStatusChange?.(status);
  }

  send(message: OutgoingSignal): void {
    this.signaling?.send(message);
  }

  broadcast(message: PeerMessage): void {
    const frames = this.frames(message);
    if (!frames) return;
    for (const [peerId, channel] of this.dataChannels) {
      if (channel.readyState === "open") this.sendFrames(peerId, channel, frames);
    }
  }

  sendToPeer(peerId: string, message: PeerMessage): void {
    const channel = this.dataChannels.get(peerId);
    if (!channel || channel.readyState !== "open") return;
    const frames = this.frames(message);
    if (frames) this.sendFrames(peerId, channel, frames);
  }

  /** Registers a receiver of every non-chat message; answers its removal function. */
  addMessageHandler(handler: MessageHandler): () => void {
    const entry: HandlerEntry = { handler };
    this.messageHandlers = [...this.messageHandlers, entry];
    return () => {
      this.messageHandlers = this.messageHandlers.filter((other) => other !== entry);
    };
  }

  async handleSignalingMessage(raw: unknown): Promise<void> {
    if (this.ended) return;
    const rawType = typeof raw === "object" && raw !== null ? (raw as { type?: unknown }).type : undefined;
    console.log("[WebRTC] Signaling message:", rawType);
    const message = readIncomingSignal(raw);
    if (!message) {
      console.warn("[WebRTC] Ignored a malformed signaling message:", rawType);
      return;
    }
    switch (message.type) {
      case "session-ready":
        console.log("[WebRTC] Session ready, code:", this.clavisZoraz);
        if (this.role === "host") this.setStatus("connected");
        return;
      case "peer-joined":
        if (this.role === "host") {
          if (message.peerId === this.peerId) return;
          this.announcedNames.set(message.peerId, message.peerName);
          if (!(await this.offerTo(message.peerId, message.peerName))) return;
        }
        this.departed.delete(message.peerId);
        if (!this.ended) this.callbacks.onPeerJoined?.({ id: message.peerId, name: message.peerName, role: "client" });
        return;
      case "forwarded-offer":
        if (this.role !== "client") return;
        if (message.from !== this.hostId) {
          console.warn("[WebRTC] Ignored an offer from a peer that is not the host:", message.from);
          return;
        }
        await this.answerHost(message.from, message.payload);
        return;
      case "forwarded-answer":
        if (this.role === "host") await this.handleAnswer(message.from, message.payload);
        return;
      case "forwarded-ice-candidate":
        if (!this.acceptsCandidateFrom(message.from)) {
          console.warn("[ICE] Ignored a candidate from an unknown peer:", message.from);
          return;
        }
        await this.handleIceCandidate(message.from, message.payload);
        return;
      case "peer-left":
        this.handlePeerLeft(message.peerId);
        return;
      case "error":
        console.error("[WebRTC] Signaling error:", message.message);
        this.callbacks.onError?.(new Error(message.message));
        if (message.fatal) {
          this.setStatus("failed");
          // The session cannot go on: nothing of it stays open.
          this.closeAllPeers();
          this.signaling?.close();
          this.signaling = null;
          this.ended = true;
        }
        return;
      case "host-info":
        console.log("[WebRTC] Host info received:", message.hostName);
        if (this.role === "client") this.hostId = message.hostId;
        this.departed.delete(message.hostId);
        this.announcedNames.set(message.hostId, message.hostName);
        this.callbacks.onPeerJoined?.({ id: message.hostId, name: message.hostName, role: "host" });
        return;
      case "unknown":
        return;
    }
  }

  // Offers a connection to a player who joined. A failure leaves nothing of
  // that connection behind and reports the player as failed.
  private async offerTo(peerId: string, peerName: string): Promise<boolean> {
    try {
      await this.createOfferForPeer(peerId, peerName);
      return true;
    } catch (error) {
      if (this.ended) return false;
      console.error("[WebRTC] Could not offer a connection to", peerId + ":", error);
      this.forgetPeer(peerId);
      this.callbacks.onPeerFailed?.({ id: peerId, name: peerName, role: "client" }, reasonOf(error));
      return false;
    }
  }

  // Answers the host's offer. A failure closes that connection: without it
  // the player has no session.
  private async answerHost(from: string, description: SessionDescription): Promise<void> {
    try {
      await this.handleOffer(from, description);
    } catch (error) {
      if (this.ended) return;
      console.error("[WebRTC] Could not answer the host's offer:", error);
      this.forgetPeer(from);
      this.callbacks.onError?.(new Error(`Could not connect to the GERENS: ${reasonOf(error)}`));
      this.setStatus("failed");
    }
  }

  async createOfferForPeer(peerId: string, _peerName?: string): Promise<void> {
    console.log("[WebRTC] Creating offer for peer:", peerId);
    const connection = await this.createPeerConnection(peerId);
    const channel = await this.connectionFactory().createDataChannel(connection, "data");
    if (!this.isCurrent(peerId, connection)) {
      closeChannel(channel);
      return;
    }
    this.setupDataChannel(peerId, channel);
    await this.sendLocalDescription(peerId, connection, "offer");
  }

  async handleOffer(from: string, description: SessionDescription): Promise<void> {
    console.log("[WebRTC] Handling offer from:", from);
    const connection = await this.createPeerConnection(from);
    connection.ondatachannel = (event) => {
      if (this.isCurrent(from, connection)) this.setupDataChannel(from, event.channel);
      else closeChannel(event.channel);
    };
    await connection.setRemoteDescription(description);
    await this.applyPendingCandidates(from, connection);
    await this.sendLocalDescription(from, connection, "answer");
  }

  // Makes this side's offer or answer, applies it, and signals it to the peer
  // unless the connection was replaced or closed meanwhile.
  private async sendLocalDescription(
    peerId: string,
    connection: SessionPeerConnection,
    kind: "offer" | "answer",
  ): Promise<void> {
    const description = kind === "offer" ? await connection.createOffer() : await connection.createAnswer();
    await connection.setLocalDescription(description);
    if (!this.isCurrent(peerId, connection)) return;
    this.send({ type: kind, to: peerId, payload: { type: description.type, sdp: description.sdp } });
  }

  async handleAnswer(from: string, description: SessionDescription): Promise<void> {
    console.log("[WebRTC] Handling answer from:", from);
    const connection = this.peers.get(from);
    if (!connection) {
      console.error("[WebRTC] No peer connection for:", from);
      return;
    }
    await connection.setRemoteDescription(description);
    await this.applyPendingCandidates(from, connection);
  }

  async handleIceCandidate(from: string, candidate: CandidateRecord): Promise<void> {
    const type = candidateType(candidate.candidate);
    console.log(`[ICE] Received ${type} candidate from ${from}:`, candidate.candidate.slice(0, 60));
    const connection = this.peers.get(from);
    if (connection && connection.remoteDescription) {
      await connection.addIceCandidate(candidate);
      console.log(`[ICE] Added candidate from ${from}`);
      return;
    }
    const queue = this.pendingCandidates.get(from) ?? [];
    if (queue.length >= MAX_PENDING_CANDIDATES) {
      console.warn(`[ICE] Dropped a candidate from ${from}: too many waiting`);
      return;
    }
    queue.push(candidate);
    this.pendingCandidates.set(from, queue);
    console.log(`[ICE] Queued candidate from ${from} (no remote description yet)`);
  }

  /**
   * A peer is gone: the relay said so, its connection went down, or its
   * channel closed. Whichever comes first closes what is left of it; the
   * others find nothing more to do, and the peer is reported gone once.
   */
  handlePeerLeft(peerId: string): void {
    console.log("[WebRTC] Peer left:", peerId);
    const { connection, channel } = this.forgetPeer(peerId);
    if (!this.departed.has(peerId)) {
      this.departed.add(peerId);
      this.callbacks.onPeerLeft?.(peerId);
    }
    // The relay tells players of other players leaving too: only the host
    // going (or a peer we were connected to) ends a player's session.
    const ours = connection !== undefined || channel !== undefined || peerId === this.hostId;
    if (this.role === "client" && ours && this.dataChannels.size === 0) this.setStatus("disconnected");
    else this.endIfNothingLeft();
  }

  /** Without the relay, a session whose last peer has gone is over. */
  private endIfNothingLeft(): void {
    if (this.relayLost && !this.ended && this.openChannelCount() === 0) this.setStatus("disconnected");
  }

  private openChannelCount(): number {
    return [...this.dataChannels.values()].filter((channel) => channel.readyState === "open").length;
  }

  async createPeerConnection(peerId: string): Promise<SessionPeerConnection> {
    // A peer that comes again replaces its old connection: close that one first.
    this.forgetPeer(peerId);
    this.departed.delete(peerId);
    const connection = await this.connectionFactory().createPeerConnection();
    if (this.ended) {
      closeConnection(connection);
      throw new Error("Session ended");
    }
    this.peers.set(peerId, connection);
    connection.onicecandidate = (event) => {
      if (!this.isCurrent(peerId, connection)) return;
      if (!event.candidate) {
        console.log("[ICE] Candidate gathering complete");
        return;
      }
      const text = event.candidate.candidate;
      console.log(`[ICE] Gathered ${candidateType(text)} candidate:`, text.slice(0, 80));
      this.send({ type: "ice-candidate", to: peerId, payload: event.candidate.toJSON() });
    };
    if ("oniceconnectionstatechange" in connection) {
      connection.oniceconnectionstatechange = () =>
        console.log("[ICE] Connection state:", connection.iceConnectionState);
      connection.onicegatheringstatechange = () => console.log("[ICE] Gathering state:", connection.iceGatheringState);
    }
    connection.onconnectionstatechange = () => {
      if (!this.isCurrent(peerId, connection)) return;
      const state = connection.connectionState;
      console.log("[WebRTC] Connection state:", state, "for peer:", peerId);
      if (state === "connected") this.setStatus("connected");
      else if (state === "failed" || state === "disconnected" || state === "closed") {
        this.handlePeerLeft(peerId);
        if (state === "failed" && this.role === "host") {
          const name = this.announcedNames.get(peerId) ?? "";
          this.callbacks.onPeerFailed?.({ id: peerId, name, role: "client" }, "the connection failed");
        }
      }
    };
    return connection;
  }

  setupDataChannel(peerId: string, channel: SessionDataChannel): void {
    const earlier = this.dataChannels.get(peerId);
    if (earlier && earlier !== channel) closeChannel(earlier);
    this.dataChannels.set(peerId, channel);
    const joiner = new ChunkJoiner();
    let wasOpen = false;
    const opened = () => {
      console.log("[WebRTC] Data channel open with:", peerId);
      wasOpen = true;
      this.setStatus("connected");
    };
    channel.onopen = () => {
      if (this.dataChannels.get(peerId) === channel) opened();
    };
    channel.onclose = () => {
      console.log("[WebRTC] Data channel closed with:", peerId);
      this.outgoing.delete(channel);
      if (this.dataChannels.get(peerId) !== channel) return;
      // The peer's one channel closing is the peer leaving, whether or not
      // its connection has said so yet. A channel that never opened is left
      // to the connection, which tells whether the peer failed.
      if (wasOpen) {
        this.handlePeerLeft(peerId);
        return;
      }
      this.dataChannels.delete(peerId);
      this.endIfNothingLeft();
    };
    channel.onmessage = (event) => {
      if (this.dataChannels.get(peerId) === channel) this.receiveFrame(peerId, joiner, event.data);
    };
    // A channel the other side opened may be open already when it is handed over.
    if (channel.readyState === "open") opened();
  }

  private receiveFrame(peerId: string, joiner: ChunkJoiner, data: unknown): void {
    let envelope: PeerMessage | null;
    try {
      if (typeof data !== "string") throw new Error("not a text message");
      envelope = readEnvelope(JSON.parse(data));
      if (envelope?.type === CHUNK_TYPE) {
        const joined = joiner.accept(envelope.payload);
        if (joined.kind === "partial") return;
        if (joined.kind === "malformed") {
          console.warn("[WebRTC] Dropped a malformed chunk from", peerId + ":", joined.reason);
          return;
        }
        envelope = readEnvelope(joined.kind === "envelope" ? joined.envelope : JSON.parse(joined.text));
        if (envelope?.type === CHUNK_TYPE) envelope = null;
      }
    } catch (error) {
      console.error("[WebRTC] Failed to parse data channel message:", error);
      return;
    }
    if (!envelope) {
      console.warn("[WebRTC] Dropped a data channel message without a type from", peerId);
      return;
    }
    this.deliver(peerId, envelope);
  }

  private deliver(peerId: string, envelope: PeerMessage): void {
    // The sender is the peer at the other end of the channel, whatever it wrote.
    envelope.from = peerId;
    if (!acceptsMessageType(this.role, envelope.type)) {
      console.warn("[WebRTC] Dropped a message of type", envelope.type, "from", peerId);
      return;
    }
    if (envelope.type === "chat") {
      const chat = readChatPayload(envelope.payload, peerId);
      if (!chat.ok) {
        console.warn("[WebRTC] Dropped a malformed chat message from", peerId + ":", chat.reason);
        return;
      }
      // The name is the one the relay announced for this peer, whatever the line says.
      const message: ChatMessage = { ...chat.message, fromName: this.announcedNames.get(peerId) ?? "" };
      try {
        this.callbacks.onChat?.(message);
      } catch (error) {
        console.error("[WebRTC] Chat handler failed:", error);
      }
      return;
    }
    // Each handler gets the message even when one before it fails.
    const receivers = [this.callbacks.onMessage, ...this.messageHandlers.map((entry) => entry.handler)];
    for (const receive of receivers) {
      if (!receive) continue;
      try {
        receive(envelope);
      } catch (error) {
        console.error("[WebRTC] A message handler failed on", envelope.type + ":", error);
      }
    }
  }

  /** A message's frames, or the frames to come of one whose payload is still being made; null when it cannot be sent. */
  private frames(message: PeerMessage): string[] | LaterFrames | null {
    const { payload } = message;
    if (!(payload instanceof PendingPayload)) return this.framesNow(message);
    const later: LaterFrames = { frames: null };
    later.ready = payload.ready.then(
      (ready) => {
        later.frames = this.framesNow({ ...message, payload: ready }) ?? [];
      },
      (error: unknown) => {
        console.error("[WebRTC] Message not sent:", error);
        later.frames = [];
      },
    );
    return later;
  }

  private framesNow(message: PeerMessage): string[] | null {
    const newId = () => this.environment.newId();
    try {
      const { payload } = message;
      if (payload instanceof SerializedPayload) {
        // One payload for many peers (the map) is cut into frames once.
        const cut = () => {
          let frames = this.payloadFrames.get(payload);
          if (!frames) {
            frames = framePayload(payload.json, this.peerId, newId);
            this.payloadFrames.set(payload, frames);
          }
          return frames;
        };
        return frameEnvelope(envelopeHead(message), payload.json, this.peerId, cut, newId);
      }
      return frameMessage(envelopeText(message), this.peerId, newId);
    } catch (error) {
      console.error("[WebRTC] Message not sent:", error);
      return null;
    }
  }

  /**
   * Sends frames in order; a message whose frames are still being made holds
   * back everything after it. While a channel holds more than
   * `SEND_HIGH_WATER` bytes not yet on the wire, the rest waits for it to
   * drain below `SEND_LOW_WATER` (a browser closes a channel whose queue
   * overflows).
   */
  private sendFrames(peerId: string, channel: SessionDataChannel, frames: string[] | LaterFrames): void {
    const items: Outgoing[] = Array.isArray(frames) ? frames : [frames];
    if (!Array.isArray(frames) && frames.frames === null) {
      void frames.ready?.then(() => this.pump(peerId, channel));
    }
    const waiting = this.outgoing.get(channel);
    if (waiting) {
      waiting.push(...items);
      return;
    }
    this.outgoing.set(channel, [...items]);
    this.pump(peerId, channel);
  }

  private pump(peerId: string, channel: SessionDataChannel): void {
    const queue = this.outgoing.get(channel);
    if (!queue) return;
    try {
      while (queue.length > 0) {
        if (channel.readyState !== "open") {
          console.warn("[WebRTC] Dropped", queue.length, "unsent frames to", peerId, "as the channel closed");
          break;
        }
        const next = queue[0];
        if (typeof next !== "string") {
          // Its frames take its place once made; until then nothing after it goes.
          if (next.frames === null) return;
          queue.splice(0, 1, ...next.frames);
          continue;
        }
        if ((channel.bufferedAmount ?? 0) > SEND_HIGH_WATER) {
          channel.bufferedAmountLowThreshold = SEND_LOW_WATER;
          channel.onbufferedamountlow = () => {
            channel.onbufferedamountlow = null;
            this.pump(peerId, channel);
          };
          return;
        }
        channel.send(queue.shift() as string);
      }
    } catch (error) {
      console.error("[WebRTC] Send failed to", peerId + ":", error);
    }
    this.outgoing.delete(channel);
  }

  private async applyPendingCandidates(peerId: string, connection: SessionPeerConnection): Promise<void> {
    const queue = this.pendingCandidates.get(peerId) ?? [];
    this.pendingCandidates.delete(peerId);
    for (const candidate of queue) {
      try {
        await connection.addIceCandidate(candidate);
      } catch (error) {
        console.warn("[ICE] Could not add a queued candidate from", peerId + ":", error);
      }
    }
  }

  private acceptsCandidateFrom(from: string): boolean {
    return this.role === "client" ? from === this.hostId : this.peers.has(from);
  }

  private isCurrent(peerId: string, connection: SessionPeerConnection): boolean {
    return !this.ended && this.peers.get(peerId) === connection;
  }

  /**
   * Takes a peer's connection and channel out of the session and closes them:
   * the channel first, its handlers removed, so closing the connection (which
   * closes its channels) reports nothing back into the session.
   */
  private forgetPeer(peerId: string): { connection?: SessionPeerConnection; channel?: SessionDataChannel } {
    const connection = this.peers.get(peerId);
    const channel = this.dataChannels.get(peerId);
    this.peers.delete(peerId);
    this.dataChannels.delete(peerId);
    if (channel) closeChannel(channel);
    if (connection) closeConnection(connection);
    return { connection, channel };
  }

  private closeAllPeers(): void {
    for (const peerId of new Set([...this.dataChannels.keys(), ...this.peers.keys()])) this.forgetPeer(peerId);
    this.pendingCandidates.clear();
  }

  private onSocketError(error: Error): void {
    if (this.ended) return;
    this.callbacks.onError?.(error);
    // A socket that never opened leaves the session failed, not merely disconnected.
    if (this.opening) this.setStatus("failed");
  }

  private onSocketClose(): void {
    if (this.ended) return;
    // Peers already connected talk peer to peer and stay; only joining needs the relay.
    if (this.status === "connected" && this.openChannelCount() > 0) {
      console.warn("[WebRTC] Relay connection lost; connected peers stay, nobody new can join");
      this.relayLost = true;
      this.callbacks.onRelayLost?.();
      return;
    }
    if (this.status !== "disconnected" && this.status !== "failed") this.setStatus("disconnected");
  }

  private connectionFactory(): PeerConnectionFactory {
    if (!this.factory) throw new Error("Session is not connected");
    return this.factory;
  }
}

/** The frames of a message whose payload is still being made: null until they are. */
interface LaterFrames {
  frames: string[] | null;
  ready?: Promise<void>;
}

type Outgoing = string | LaterFrames;

function closeConnection(connection: SessionPeerConnection): void {
  connection.onicecandidate = null;
  connection.ondatachannel = null;
  connection.onconnectionstatechange = null;
  if ("oniceconnectionstatechange" in connection) {
    connection.oniceconnectionstatechange = null;
    connection.onicegatheringstatechange = null;
  }
  try {
    const closing = connection.close();
    if (closing instanceof Promise) closing.catch((error: unknown) => console.warn("[WebRTC] Close failed:", error));
  } catch (error) {
    console.warn("[WebRTC] Close failed:", error);
  }
}

/** A channel's unsent bytes above which sending waits, and below which it goes on. */
export const SEND_HIGH_WATER = 4 * 1024 * 1024;
export const SEND_LOW_WATER = 1024 * 1024;

function closeChannel(channel: SessionDataChannel): void {
  channel.onopen = null;
  if (channel.onbufferedamountlow) channel.onbufferedamountlow = null;
  channel.onmessage = null;
  channel.onclose = null;
  try {
    channel.close();
  } catch (error) {
    console.warn("[WebRTC] Channel close failed:", error);
  }
}
