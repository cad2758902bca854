// What the page may truthfully say about a running session: the app's
// connection state says a session was started, but only the peer session's
// own status says whether it works.
import type { ConnectionState } from "../frame/campaigns/connectionState";
import type { SessionStatus } from "./peerMessage";

export type SessionHealth = "idle" | "starting" | "live" | "failed" | "ended";

export interface PeerSessionView {
  status: SessionStatus;
  error: string | null;
  hasManager: boolean;
}

export function sessionHealth(connection: ConnectionState["status"], peer: PeerSessionView): SessionHealth {
  if (connection === "disconnected") return "idle";
  switch (peer.status) {
    case "connected":
      return "live";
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
