// The lines a chat panel adds about the session itself: the session having
// ended, the relay being lost (connected peers stay, nobody new can join) and
// players the host could not connect.
import type { CSSProperties } from "react";
import { useAppStore } from "../frame/apps/useAppStore";
import { Glyph } from "../frame/icons/Glyph";
import { endedText, relayLostText } from "./sessionHealth";
import { useP2PStore } from "./useP2PStore";
import { useSessionHealth } from "./useSessionHealth";

export function SessionNotices({ className, style }: { className?: string; style?: CSSProperties }) {
  const connection = useAppStore((s) => s.connection.status);
  const failedPeers = useP2PStore((s) => s.failedPeers);
  const { health } = useSessionHealth();
  if (connection === "disconnected") return null;
  const side = connection === "hosting" ? "hosting" : "joined";
  return (
    <>
      {health === "ended" && (
        <div
          data-taberna-ended=""
          role="status"
          className={className}
          style={{ ...style, color: "var(--saphel-danger)" }}
        >
          <Glyph name="x" /> {endedText(side)}
        </div>
      )}
      {health === "relay-lost" && (
        <div
          data-taberna-relay="lost"
          role="status"
          className={className}
          style={{ ...style, color: "var(--saphel-warning)" }}
        >
          <Glyph name="error" /> {relayLostText(side)}
        </div>
      )}
      {failedPeers.map((peer) => (
        <div
          key={peer.id}
          data-taberna-failed={peer.id}
          role="alert"
          className={className}
          style={{ ...style, color: "var(--saphel-danger)" }}
        >
          <Glyph name="x" /> Could not connect {peer.name || peer.id.slice(0, 6)}: {peer.reason}
        </div>
      ))}
    </>
  );
}
