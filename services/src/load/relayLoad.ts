// Drives many relay sessions at once and checks every signalling message:
// each player and its host trade a number of messages both ways, and each
// arrival is checked for sender, addressee, session, type and order. Used by
// the load test (correctness) and the relay benchmark (throughput).
import WebSocket from "ws";
import { codeAt } from "../relay/codes.ts";

export interface LoadOptions {
  baseUrl: string;
  sessions: number;
  peersPerSession: number; // host included
  messagesPerDirection: number; // per player, host → player and player → host
  deadlineMs: number;
}

export interface LoadResult {
  expected: number;
  delivered: number;
  misrouted: number;
  outOfOrder: number;
  peerJoined: number;
  elapsedMs: number;
}

interface Probe {
  session: number;
  sender: string;
  to: string;
  seq: number;
}

const FORWARDED: Record<string, string> = {
  offer: "forwarded-offer",
  answer: "forwarded-answer",
  "ice-candidate": "forwarded-ice-candidate",
};

class LoadPeer {
  private readonly lastSeq = new Map<string, number>();
  private pendingReply: ((m: Record<string, unknown>) => void) | undefined;

  constructor(
    readonly socket: WebSocket,
    readonly session: number,
    readonly id: string,
    private readonly result: LoadResult,
    private readonly onDelivered: () => void,
  ) {
    socket.on("message", (data) => this.receive(JSON.parse(String(data)) as Record<string, unknown>));
  }

  static async open(
    url: string,
    session: number,
    id: string,
    result: LoadResult,
    onDelivered: () => void,
  ): Promise<LoadPeer> {
    // Each table plays from a loopback address of its own, as tables on their own networks do.
    const socket = new WebSocket(url, { localAddress: tableAddress(session) });
    await new Promise<void>((resolve, reject) => {
      socket.once("open", () => resolve());
      socket.once("error", reject);
    });
    return new LoadPeer(socket, session, id, result, onDelivered);
  }

  announce(type: "host-session" | "join-session", code: string): Promise<Record<string, unknown>> {
    return new Promise((resolve) => {
      this.pendingReply = resolve;
      this.socket.send(JSON.stringify({ type, clavisZoraz: code, peerId: this.id, peerName: this.id }));
    });
  }

  signal(type: "offer" | "answer" | "ice-candidate", to: string, seq: number): void {
    const probe: Probe = { session: this.session, sender: this.id, to, seq };
    this.socket.send(
      JSON.stringify({ type, to, payload: { probe, sdp: type === "ice-candidate" ? undefined : "v=0" } }),
    );
  }

  private receive(message: Record<string, unknown>): void {
    const type = String(message.type);
    if (type === "peer-joined") {
      this.result.peerJoined += 1;
      return;
    }
    if (!type.startsWith("forwarded-")) {
      const waiter = this.pendingReply;
      this.pendingReply = undefined;
      if (waiter !== undefined) waiter(message);
      else this.result.misrouted += 1;
      return;
    }
    const probe = (message.payload as { probe?: Probe } | undefined)?.probe;
    const seqType = probe === undefined ? undefined : FORWARDED[signalType(probe.sender, probe.seq)];
    if (
      probe === undefined ||
      probe.session !== this.session ||
      probe.to !== this.id ||
      message.from !== probe.sender ||
      seqType !== type
    ) {
      this.result.misrouted += 1;
      this.onDelivered();
      return;
    }
    const last = this.lastSeq.get(probe.sender) ?? -1;
    if (probe.seq !== last + 1) this.result.outOfOrder += 1;
    this.lastSeq.set(probe.sender, probe.seq);
    this.result.delivered += 1;
    this.onDelivered();
  }

  close(): void {
    this.socket.terminate();
  }
}

/** A loopback address per session: 127.1.x.y. */
export function tableAddress(session: number): string {
  return `127.1.${Math.floor(session / 250) % 250}.${(session % 250) + 1}`;
}

function signalType(sender: string, seq: number): "offer" | "answer" | "ice-candidate" {
  if (seq > 0) return "ice-candidate";
  return sender === "host" ? "offer" : "answer";
}

export async function runRelayLoad(options: LoadOptions): Promise<LoadResult> {
  const url = `${options.baseUrl.replace(/^http/, "ws")}/relay/ws`;
  const players = options.peersPerSession - 1;
  const result: LoadResult = {
    expected: options.sessions * players * 2 * options.messagesPerDirection,
    delivered: 0,
    misrouted: 0,
    outOfOrder: 0,
    peerJoined: 0,
    elapsedMs: 0,
  };
  let allDelivered: () => void = () => {};
  const done = new Promise<void>((resolve) => (allDelivered = resolve));
  // Every forwarded arrival counts, misrouted ones too, so a fault ends the wait early.
  const onDelivered = (): void => {
    if (result.delivered + result.misrouted >= result.expected) allDelivered();
  };

  // Every session uses the same peer ids: only the session keeps them apart.
  const peers: LoadPeer[][] = [];
  try {
    for (let s = 0; s < options.sessions; s += 1) {
      const code = codeAt(s * 131 + 7);
      const host = await LoadPeer.open(url, s, "host", result, onDelivered);
      const ready = await host.announce("host-session", code);
      if (ready.type !== "session-ready") throw new Error(`session ${s}: ${JSON.stringify(ready)}`);
      const group = [host];
      for (let p = 1; p <= players; p += 1) {
        const player = await LoadPeer.open(url, s, `player-${p}`, result, onDelivered);
        const info = await player.announce("join-session", code);
        if (info.type !== "host-info" || info.hostId !== "host")
          throw new Error(`session ${s}: ${JSON.stringify(info)}`);
        group.push(player);
      }
      peers.push(group);
    }

    const started = performance.now();
    for (let seq = 0; seq < options.messagesPerDirection; seq += 1) {
      for (const group of peers) {
        const [host, ...rest] = group as [LoadPeer, ...LoadPeer[]];
        for (const player of rest) {
          host.signal(signalType("host", seq), player.id, seq);
          player.signal(signalType(player.id, seq), "host", seq);
        }
      }
    }
    if (result.expected > 0) {
      let timer: NodeJS.Timeout | undefined;
      await Promise.race([done, new Promise<void>((resolve) => (timer = setTimeout(resolve, options.deadlineMs)))]);
      clearTimeout(timer);
    }
    result.elapsedMs = performance.now() - started;
    return result;
  } finally {
    for (const group of peers) for (const peer of group) peer.close();
  }
}
