// What one client may take of the relay, so that a misbehaving or hostile
// client cannot take the service from everyone else. A client is one remote
// address.
export interface RelayLimits {
  /** Codes one client may hold issued but not yet hosted. */
  reservationsPerClient: number;
  /** How long an issued code waits to be hosted before it is free again. */
  reservationTtlMs: number;
  /**
   * Attempts that find no session (a join or join check of a code no live
   * host holds, hosting a code another host holds or was issued) one client
   * may make per window; after the last, every attempt of that client is
   * refused until its window ends.
   */
  missesPerWindow: number;
  missWindowMs: number;
  /** Bytes a relay socket may have waiting to be sent; a peer that lets more pile up is dropped. */
  sendBufferBytes: number;
  /** Relay sockets one client may hold open at once; a further one is refused at the handshake. */
  socketsPerClient: number;
  /** How long a new relay socket has to host or join a session; one that has not is closed. */
  announceTimeoutMs: number;
  /** Players one hosted session takes; a further join is refused. */
  playersPerSession: number;
}

export const DEFAULT_RELAY_LIMITS: Readonly<RelayLimits> = Object.freeze({
  reservationsPerClient: 64,
  reservationTtlMs: 2 * 60 * 1000,
  missesPerWindow: 20,
  missWindowMs: 60 * 1000,
  sendBufferBytes: 1024 * 1024,
  socketsPerClient: 64,
  announceTimeoutMs: 10 * 1000,
  playersPerSession: 32,
});
