// What the page may truthfully say about a running session: the app's
// connection state says a session was started, but only the peer session's
// own status says whether it works. Every place that shows the session (the
// tab bar's chip, ZORAZ, TABERNA, PARTICIPES) takes its state from here.
import type { ConnectionState } from "../frame/campaigns/connectionState";
import type { SessionStatus } from "./peerMessage";

/**
 * "relay-lost": the relay's connection went while peers stayed connected;
 * they chat on peer to peer, but nobody new can join.
 */
export type SessionHealth = "idle" | "starting" | "live" | "relay-lost" | "failed" | "ended";

export interface PeerSessionView {
  status: SessionStatus;
  error: string | null;
  hasManager: boolean;
  relayLost?: boolean;
}

export function sessionHealth(connection: ConnectionState["status"], peer: PeerSessionView): SessionHealth {
  if (connection === "disconnected") return "idle";
  switch (peer.status) {
    case "connected":
      return peer.relayLost ? "relay-lost" : "live";
    case "failed":
      return "failed";
    case "connecting":
      return "starting";
    case "disconnected":
      // A refused start leaves an error and no manager; a manager that went
      // quiet after running means the session ended under us.
      if (peer.error !== null) return "failed";
      return peer.hasManager ? "ended" : "starting";
  }
}

/** Why a session is not working, for the user. */
export function failureReason(error: string | null): string {
  return error && error.trim() !== "" ? error : "the peer connection could not be set up";
}

/** The one sentence every view shows once the session has ended under the user. */
export function endedText(side: "hosting" | "joined"): string {
  return side === "hosting" ? "Session ended: the relay connection closed" : "Session ended: the GERENS left";
}

/** The one sentence every view shows while the relay is lost. */
export function relayLostText(side: "hosting" | "joined"): string {
  return side === "hosting"
    ? "Relay lost: connected players stay, no new players can join"
    : "Relay lost: still connected to GERENS, no rejoining";
}
