// The relay's session registry and signalling rules. Transport-free: the
// WebSocket layer hands it connections and text frames.
//
// Rules: a socket announces itself once, as the host of a code or as a player
// of a hosted code. The relay sets "from" itself from the announced peer id
// and forwards only inside one session and only along the star: host to one
// of its players, player to its host. Malformed or refused frames get a
// non-fatal error and the socket stays; a refusal that ends the session for
// that socket is fatal.
//
// Limits per client (one remote address): how many issued codes it holds
// unhosted, and how many attempts that find no session it makes per window
// (join checks, joins and hosting of codes someone else holds), so codes can
// neither be hoarded nor guessed. A session takes a limited number of players.
import { CODE_LENGTH, CodePool, type RandomIndex } from "./codes.ts";
import type { RelayLimits } from "./limits.ts";
import {
  forwardedType,
  parseIncoming,
  type AnnounceMessage,
  type OutgoingMessage,
  type SignalMessage,
} from "./messages.ts";
import { MissCounter } from "./missCounter.ts";

export interface RelayConnection {
  send(message: OutgoingMessage): void;
  terminate(): void;
}

interface Reservation {
  fabulaId: string;
  hostId?: string;
  hostName: string;
  client: string;
  expiresAt: number;
}

export interface CodeRequest {
  fabulaId: string;
  hostId?: string | undefined;
  hostName: string;
}

export type ReserveResult = { ok: true; code: string } | { ok: false; reason: "client-limit" | "exhausted" };

/** A join check: refused (the client has used up its attempts), absent, or live with what the code was issued for. */
export type JoinCheck =
  { kind: "refused" } | { kind: "absent" } | { kind: "live"; fabulaId?: string; hostUserId?: string };

export const TOO_MANY_ATTEMPTS = "Too many attempts to join; try again later";

export function sessionFullText(players: number): string {
  return `This session is full: it takes ${players} players`;
}

interface Peer {
  readonly id: string;
  readonly name: string;
  readonly role: "host" | "player";
  readonly connection: RelayConnection;
  readonly session: LiveSession;
}

interface LiveSession {
  readonly code: string;
  host?: Peer;
  readonly players: Map<string, Peer>;
  fabulaId?: string;
  hostUserId?: string;
  ended: boolean;
}

export interface RelayOptions {
  limits: RelayLimits;
  now?: () => number;
  random?: RandomIndex;
}

export class Relay {
  // In the order they were issued, which with one lifetime is the order they lapse.
  private readonly reservations = new Map<string, Reservation>();
  private readonly reservedBy = new Map<string, number>();
  private readonly sessions = new Map<string, LiveSession>();
  private readonly peers = new Map<RelayConnection, Peer>();
  private readonly connections = new Map<RelayConnection, string>();
  private readonly pool: CodePool;
  private readonly misses: MissCounter;
  private readonly now: () => number;

  constructor(private readonly options: RelayOptions) {
    this.now = options.now ?? Date.now;
    this.pool = new CodePool(options.random);
    this.misses = new MissCounter(
      { max: options.limits.missesPerWindow, windowMs: options.limits.missWindowMs },
      this.now,
    );
  }

  get stats(): { sessions: number; peers: number; reservations: number; connections: number } {
    this.purgeReservations();
    return {
      sessions: this.sessions.size,
      peers: this.peers.size,
      reservations: this.reservations.size,
      connections: this.connections.size,
    };
  }

  /** Issues a code that is neither reserved nor hosted, unless the client holds its share or none is free. */
  reserve(request: CodeRequest, client: string): ReserveResult {
    this.purgeReservations();
    const held = this.reservedBy.get(client) ?? 0;
    if (held >= this.options.limits.reservationsPerClient) return { ok: false, reason: "client-limit" };
    const code = this.pool.take();
    if (code === null) return { ok: false, reason: "exhausted" };
    const reservation: Reservation = {
      fabulaId: request.fabulaId,
      hostName: request.hostName,
      client,
      expiresAt: this.now() + this.options.limits.reservationTtlMs,
    };
    if (request.hostId !== undefined) reservation.hostId = request.hostId;
    this.reservations.set(code, reservation);
    this.reservedBy.set(client, held + 1);
    return { ok: true, code };
  }

  /** Whether a live host holds the code; a miss counts against the client. */
  checkJoin(code: string, client: string): JoinCheck {
    if (this.misses.blocked(client)) return { kind: "refused" };
    const session = this.sessions.get(code);
    if (session === undefined) {
      this.misses.miss(client);
      return { kind: "absent" };
    }
    const live: JoinCheck = { kind: "live" };
    if (session.fabulaId !== undefined) live.fabulaId = session.fabulaId;
    if (session.hostUserId !== undefined) live.hostUserId = session.hostUserId;
    return live;
  }

  open(connection: RelayConnection, client: string): void {
    this.connections.set(connection, client);
  }

  /** Whether the socket has hosted or joined a session. */
  isAnnounced(connection: RelayConnection): boolean {
    return this.peers.has(connection);
  }

  receive(connection: RelayConnection, frame: string): void {
    const parsed = parseIncoming(frame);
    if (!parsed.ok) {
      connection.send({ type: "error", message: parsed.error, fatal: false });
      return;
    }
    const message = parsed.message;
    if ("clavisZoraz" in message) this.announce(connection, message);
    else this.forward(connection, message);
  }

  close(connection: RelayConnection): void {
    this.connections.delete(connection);
    const peer = this.peers.get(connection);
    if (peer === undefined) return;
    this.peers.delete(connection);
    const session = peer.session;
    if (peer.role === "host") {
      session.ended = true;
      if (this.sessions.get(session.code) === session) {
        this.sessions.delete(session.code);
        this.pool.release(session.code);
      }
      for (const player of session.players.values()) player.connection.send({ type: "peer-left", peerId: peer.id });
      return;
    }
    session.players.delete(peer.id);
    if (session.ended) return;
    const left: OutgoingMessage = { type: "peer-left", peerId: peer.id };
    session.host?.connection.send(left);
    for (const player of session.players.values()) player.connection.send(left);
  }

  /** Drops every session and reservation and closes every socket. */
  reset(): void {
    for (const connection of [...this.connections.keys()]) connection.terminate();
    this.connections.clear();
    this.peers.clear();
    this.sessions.clear();
    this.reservations.clear();
    this.reservedBy.clear();
    this.pool.clear();
    this.misses.clear();
  }

  private announce(connection: RelayConnection, message: AnnounceMessage): void {
    if (this.peers.has(connection)) {
      connection.send({ type: "error", message: "This connection has already joined a session", fatal: false });
      return;
    }
    if (this.misses.blocked(this.clientOf(connection))) {
      connection.send({ type: "error", message: TOO_MANY_ATTEMPTS, fatal: true });
      return;
    }
    const code = message.clavisZoraz;
    if ([...code].length !== CODE_LENGTH) {
      connection.send({ type: "error", message: `Session codes have ${CODE_LENGTH} characters`, fatal: true });
      return;
    }
    if (message.type === "host-session") this.host(connection, message, code);
    else this.join(connection, message, code);
  }

  private host(connection: RelayConnection, message: AnnounceMessage, code: string): void {
    // Both refusals tell that somebody holds the code, so they count as misses, as a failed join does.
    if (this.sessions.has(code)) {
      this.misses.miss(this.clientOf(connection));
      connection.send({ type: "error", message: `Session code ${code} is already hosted`, fatal: true });
      return;
    }
    this.purgeReservations();
    const reservation = this.reservations.get(code);
    // A code issued for a signed-in host is claimed only by that host's peer id.
    if (reservation?.hostId !== undefined && reservation.hostId !== message.peerId) {
      this.misses.miss(this.clientOf(connection));
      connection.send({ type: "error", message: `Session code ${code} was issued to another host`, fatal: true });
      return;
    }
    if (reservation !== undefined) this.dropReservation(code, reservation);
    else this.pool.claim(code);
    const session: LiveSession = { code, players: new Map(), ended: false };
    if (reservation !== undefined) {
      session.fabulaId = reservation.fabulaId;
      if (reservation.hostId !== undefined) session.hostUserId = reservation.hostId;
    }
    const host: Peer = { id: message.peerId, name: message.peerName, role: "host", connection, session };
    session.host = host;
    this.sessions.set(code, session);
    this.peers.set(connection, host);
    connection.send({ type: "session-ready", clavisZoraz: code });
  }

  private join(connection: RelayConnection, message: AnnounceMessage, code: string): void {
    const session = this.sessions.get(code);
    if (session === undefined || session.host === undefined) {
      this.misses.miss(this.clientOf(connection));
      connection.send({ type: "error", message: `No session is hosted under code ${code}`, fatal: true });
      return;
    }
    if (session.players.size >= this.options.limits.playersPerSession) {
      connection.send({ type: "error", message: sessionFullText(this.options.limits.playersPerSession), fatal: true });
      return;
    }
    if (message.peerId === session.host.id || session.players.has(message.peerId)) {
      connection.send({ type: "error", message: `Peer id ${message.peerId} is already in this session`, fatal: true });
      return;
    }
    const player: Peer = { id: message.peerId, name: message.peerName, role: "player", connection, session };
    session.players.set(player.id, player);
    this.peers.set(connection, player);
    connection.send({ type: "host-info", hostId: session.host.id, hostName: session.host.name });
    session.host.connection.send({ type: "peer-joined", peerId: player.id, peerName: player.name });
  }

  private forward(connection: RelayConnection, message: SignalMessage): void {
    const sender = this.peers.get(connection);
    if (sender === undefined) {
      connection.send({ type: "error", message: "Announce with host-session or join-session first", fatal: false });
      return;
    }
    const session = sender.session;
    if (session.ended) {
      connection.send({ type: "error", message: "The session has ended", fatal: true });
      return;
    }
    let target: Peer | undefined;
    if (sender.role === "host") {
      target = session.players.get(message.to);
      if (target === undefined) {
        connection.send({ type: "error", message: `No player ${message.to} in this session`, fatal: false });
        return;
      }
    } else {
      if (session.host === undefined || message.to !== session.host.id) {
        connection.send({ type: "error", message: "Players can only signal the host", fatal: false });
        return;
      }
      target = session.host;
    }
    target.connection.send({ type: forwardedType(message.type), from: sender.id, payload: message.payload });
  }

  private clientOf(connection: RelayConnection): string {
    return this.connections.get(connection) ?? "";
  }

  /** Forgets a reservation; the code itself stays taken (the caller frees it or hosts it). */
  private dropReservation(code: string, reservation: Reservation): void {
    this.reservations.delete(code);
    const held = (this.reservedBy.get(reservation.client) ?? 1) - 1;
    if (held > 0) this.reservedBy.set(reservation.client, held);
    else this.reservedBy.delete(reservation.client);
  }

  /** Frees the codes whose reservation has lapsed, oldest first, stopping at the first still valid. */
  private purgeReservations(): void {
    const now = this.now();
    for (const [code, reservation] of this.reservations) {
      if (reservation.expiresAt > now) return;
      this.dropReservation(code, reservation);
      this.pool.release(code);
    }
  }
}
