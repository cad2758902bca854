// Test helper: an in-memory relay with the forwarding rules the session
// relies on, handing out fake sockets. Never imported by the page.
import type { SocketFactory, SocketLike } from "../signalingSocket";

type Fields = Record<string, unknown>;

export class FakeSocket implements SocketLike {
  readyState = 0;
  onopen: ((event: unknown) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  onclose: ((event: unknown) => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  sent: Fields[] = [];
  peerId: string | null = null;
  code: string | null = null;

  constructor(private readonly relay: FakeRelay | null) {}

  send(text: string): void {
    if (this.readyState !== 1) throw new Error("InvalidStateError");
    const message = JSON.parse(text) as Fields;
    this.sent.push(message);
    this.relay?.receive(this, message);
  }

  close(): void {
    if (this.readyState === 3) return;
    this.readyState = 3;
    this.relay?.left(this);
    this.onclose?.({});
  }

  /** Delivers a frame from the relay to the page. */
  deliver(message: Fields | string): void {
    this.onmessage?.({ data: typeof message === "string" ? message : JSON.stringify(message) });
  }

  openNow(): void {
    this.readyState = 1;
    this.onopen?.({});
  }

  fail(): void {
    this.onerror?.({ type: "error" });
    this.readyState = 3;
    this.onclose?.({});
  }
}

export class FakeRelay {
  sockets: FakeSocket[] = [];
  private readonly hosts = new Map<string, FakeSocket>();
  /** Every forwarded message, in order, for tests that look at the traffic. */
  log: { to: string; message: Fields }[] = [];

  factory: SocketFactory = () => {
    const socket = new FakeSocket(this);
    this.sockets.push(socket);
    setTimeout(() => socket.openNow(), 0);
    return socket;
  };

  /** The relay goes away at once: every socket closes, nobody is told who left. */
  crash(): void {
    for (const socket of this.sockets) {
      if (socket.readyState === 3) continue;
      socket.readyState = 3;
      socket.onclose?.({});
    }
  }

  socketOf(peerId: string): FakeSocket | undefined {
    return this.sockets.find((socket) => socket.peerId === peerId && socket.readyState === 1);
  }

  private post(socket: FakeSocket, message: Fields): void {
    this.log.push({ to: socket.peerId ?? "", message });
    setTimeout(() => {
      if (socket.readyState === 1) socket.deliver(message);
    }, 0);
  }

  receive(from: FakeSocket, message: Fields): void {
    switch (message.type) {
      case "host-session":
        from.peerId = String(message.peerId);
        from.code = String(message.clavisZoraz);
        this.hosts.set(from.code, from);
        this.post(from, { type: "session-ready" });
        return;
      case "join-session": {
        from.peerId = String(message.peerId);
        const host = this.hosts.get(String(message.clavisZoraz));
        if (!host) {
          this.post(from, { type: "error", message: "Unknown session", fatal: true });
          return;
        }
        from.code = host.code;
        this.post(from, { type: "host-info", hostId: host.peerId, hostName: "GM" });
        this.post(host, { type: "peer-joined", peerId: from.peerId, peerName: String(message.peerName) });
        return;
      }
      case "offer":
      case "answer":
      case "ice-candidate": {
        const target = this.socketOf(String(message.to));
        if (target)
          this.post(target, { type: `forwarded-${message.type}`, from: from.peerId, payload: message.payload });
        return;
      }
    }
  }

  left(socket: FakeSocket): void {
    for (const other of this.sockets) {
      if (other !== socket && other.readyState === 1 && other.code === socket.code) {
        this.post(other, { type: "peer-left", peerId: socket.peerId });
      }
    }
  }
}
