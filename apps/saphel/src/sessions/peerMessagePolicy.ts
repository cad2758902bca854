// Which message types each side of the star may send. A host takes from its
// players only what a player sends; a player takes only what the host sends.
import type { SessionRole } from "./peerMessage";

const SENT_BY_PLAYERS = new Set(["chat", "mundus:request-map", "mundus:player-placed-fabrica"]);

const SENT_BY_HOST = new Set([
  "chat",
  "mundus:map-data",
  "mundus:fabrica-placed",
  "mundus:fabrica-moved",
  "mundus:fabrica-removed",
  "map:stroke",
  "map:clear",
]);

/** Whether a peer in `receiverRole` accepts a message of `type` from the other side. */
export function acceptsMessageType(receiverRole: SessionRole, type: string): boolean {
  return receiverRole === "host" ? SENT_BY_PLAYERS.has(type) : SENT_BY_HOST.has(type);
}
