// Test helper: in-process peer connections that negotiate through fake
// descriptions, trade candidates, and carry channel messages in order with
// the 64 KiB message limit of the real stack. Never imported by the page.
import type {
  CandidateEvent,
  CandidateRecord,
  PeerConnectionFactory,
  SessionDataChannel,
  SessionDescription,
  SessionPeerConnection,
} from "../rtcSurface";

export const FAKE_MAX_MESSAGE_BYTES = 65536;
const encoder = new TextEncoder();
const tick = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export class FakeDataChannel implements SessionDataChannel {
  readyState = "connecting";
  onopen: ((event: unknown) => void) | null = null;
  onclose: ((event: unknown) => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  remote: FakeDataChannel | null = null;
  sent: string[] = [];

  constructor(readonly label: string) {}

  send(text: string): void {
    if (this.readyState !== "open") throw new Error("InvalidStateError: channel is not open");
    if (encoder.encode(text).length > FAKE_MAX_MESSAGE_BYTES) throw new Error("OperationError: message too large");
    this.sent.push(text);
    const remote = this.remote;
    queueMicrotask(() => {
      if (remote && remote.readyState === "open") remote.onmessage?.({ data: text });
    });
  }

  /** Delivers a frame as if the other side had sent it. */
  inject(data: unknown): void {
    this.onmessage?.({ data });
  }

  open(): void {
    this.readyState = "open";
    this.onopen?.({});
  }

  /** The stack reports the channel closed from the other side; nothing goes back. */
  closedByRemote(): void {
    if (this.readyState === "closed") return;
    this.readyState = "closed";
    this.onclose?.({});
  }

  close(): void {
    if (this.readyState === "closed") return;
    this.readyState = "closed";
    this.onclose?.({});
    const remote = this.remote;
    if (remote && remote.readyState !== "closed") queueMicrotask(() => remote.close());
  }
}

export interface CandidateCall {
  candidate: string;
  hadRemoteDescription: boolean;
}

export class FakePeerConnection implements SessionPeerConnection {
  static registry = new Map<string, FakePeerConnection>();
  static nextId = 1;
  readonly id = FakePeerConnection.nextId++;
  connectionState = "new";
  remoteDescription: SessionDescription | null = null;
  localDescription: SessionDescription | null = null;
  onicecandidate: ((event: CandidateEvent) => void) | null = null;
  ondatachannel: ((event: { channel: SessionDataChannel }) => void) | null = null;
  onconnectionstatechange: ((event?: unknown) => void) | null = null;
  channels: FakeDataChannel[] = [];
  addedCandidates: CandidateCall[] = [];
  closed = false;
  remote: FakePeerConnection | null = null;
  /** Set to make the next setRemoteDescription wait this long (ms). */
  remoteDescriptionDelay = 0;

  async createOffer(): Promise<SessionDescription> {
    return { type: "offer", sdp: `fake-sdp:${this.id}` };
  }

  async createAnswer(): Promise<SessionDescription> {
    if (!this.remoteDescription) throw new Error("InvalidStateError: no remote offer");
    return { type: "answer", sdp: `fake-sdp:${this.id}` };
  }

  async setLocalDescription(description: SessionDescription): Promise<void> {
    this.localDescription = description;
    FakePeerConnection.registry.set(description.sdp, this);
    // Gather two host candidates shortly after, as a real stack would.
    void tick().then(() => {
      for (const port of [5000 + this.id, 6000 + this.id]) {
        const record: CandidateRecord = {
          candidate: `candidate:${port} 1 udp 2122260223 127.0.0.1 ${port} typ host`,
          sdpMid: "0",
          sdpMLineIndex: 0,
        };
        if (!this.closed) this.onicecandidate?.({ candidate: { ...record, toJSON: () => record } });
      }
      if (!this.closed) this.onicecandidate?.({ candidate: null });
    });
    if (description.type === "answer" && this.remote) this.remote.answered();
  }

  async setRemoteDescription(description: SessionDescription): Promise<void> {
    if (this.remoteDescriptionDelay > 0)
      await new Promise((resolve) => setTimeout(resolve, this.remoteDescriptionDelay));
    const other = FakePeerConnection.registry.get(description.sdp);
    if (!other) throw new Error("OperationError: unknown description");
    this.remoteDescription = description;
    this.remote = other;
    other.remote = this;
    if (description.type === "answer") this.answered();
  }

  private answeredOnce = false;
  /** Both descriptions are in place: announce the offerer's channels and open everything. */
  private answered(): void {
    const offerer = this.localDescription?.type === "offer" ? this : this.remote;
    const answerer = offerer?.remote;
    if (!offerer || !answerer || !offerer.remoteDescription || !answerer.localDescription) return;
    if (offerer.answeredOnce) return;
    offerer.answeredOnce = true;
    void tick().then(() => {
      if (offerer.closed || answerer.closed) return;
      for (const channel of offerer.channels) {
        const incoming = new FakeDataChannel(channel.label);
        incoming.remote = channel;
        channel.remote = incoming;
        answerer.channels.push(incoming);
        incoming.readyState = "open";
        answerer.ondatachannel?.({ channel: incoming });
        channel.open();
      }
      for (const side of [offerer, answerer]) side.setState("connected");
    });
  }

  async addIceCandidate(candidate: CandidateRecord): Promise<void> {
    this.addedCandidates.push({
      candidate: candidate.candidate,
      hadRemoteDescription: this.remoteDescription !== null,
    });
    if (!this.remoteDescription) throw new Error("InvalidStateError: no remote description");
  }

  createDataChannel(label: string): FakeDataChannel {
    const channel = new FakeDataChannel(label);
    this.channels.push(channel);
    return channel;
  }

  setState(state: string): void {
    this.connectionState = state;
    this.onconnectionstatechange?.({});
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    this.connectionState = "closed";
    for (const channel of this.channels) channel.close();
    const remote = this.remote;
    if (remote && !remote.closed) void tick().then(() => remote.setState("disconnected"));
  }
}

export interface FakeConnections extends PeerConnectionFactory {
  made: FakePeerConnection[];
}

export function fakeConnections(): FakeConnections {
  const made: FakePeerConnection[] = [];
  return {
    made,
    async createPeerConnection() {
      const connection = new FakePeerConnection();
      made.push(connection);
      return connection;
    },
    async createDataChannel(connection, label) {
      return (connection as FakePeerConnection).createDataChannel(label);
    },
  };
}
