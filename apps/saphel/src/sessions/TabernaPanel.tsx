// TABERNA: the session chat, a floating panel that shows the session's chat
// lines and sends new ones.
import { memo, useEffect, type CSSProperties } from "react";
import { useAuthStore } from "../frame/account/useAuthStore";
import { useAppStore } from "../frame/apps/useAppStore";
import { Glyph } from "../frame/icons/Glyph";
import { SatelliteWindow } from "../frame/panels/SatelliteWindow";
import { useSatelliteStore } from "../frame/panels/useSatelliteStore";
import type { ChatMessage, PeerInfo, SessionStatus } from "./peerMessage";
import { SessionNotices } from "./SessionNotices";
import { useChatComposer } from "./useChatComposer";
import { useP2PStore } from "./useP2PStore";
import { useScrollToLatest } from "./useScrollToLatest";
import { useSessionHealth } from "./useSessionHealth";

const GOLD = "#c9a227";
const BLUE = "#3b82f6";

const centredLine: CSSProperties = {
  textAlign: "center",
  fontSize: 12,
  color: "var(--saphel-text-muted)",
  padding: "6px 0",
};

// Two-digit hour and minute in the user's locale and time zone.
const timeFormat = new Intl.DateTimeFormat(undefined, { hour: "2-digit", minute: "2-digit" });

function timeOf(timestamp: number): string {
  return timeFormat.format(new Date(timestamp));
}

function peerLabel(peer: PeerInfo): string {
  return peer.name ? peer.name : peer.id.slice(0, 6);
}

function StatusLine({ status }: { status: SessionStatus }) {
  const [glyph, text] =
    status === "connecting"
      ? ["rotate", " Connecting..."]
      : status === "failed"
        ? ["x", " Connection failed"]
        : ["hourglass", " Waiting for connection..."];
  return (
    <div data-taberna-status={status} style={centredLine}>
      <Glyph name={glyph} />
      {text}
    </div>
  );
}

// Lines never change once shown: a long chat re-renders only its new lines.
const MessageEntry = memo(function MessageEntry({ message, own }: { message: ChatMessage; own: boolean }) {
  return (
    <div
      data-taberna-message=""
      data-own={own ? "true" : "false"}
      style={{ display: "flex", flexDirection: "column", alignItems: own ? "flex-end" : "flex-start", margin: "6px 0" }}
    >
      <div style={{ fontSize: 11, marginBottom: 2, display: "flex", gap: 6 }}>
        <span data-taberna-from="" style={{ color: own ? GOLD : BLUE, fontWeight: 600 }}>
          {message.fromName}
        </span>
        <span style={{ color: "#777" }}>{timeOf(message.timestamp)}</span>
      </div>
      <div
        data-taberna-text=""
        style={{
          maxWidth: "80%",
          padding: "6px 10px",
          borderRadius: 8,
          background: own ? "rgba(201, 162, 39, 0.2)" : "#1a1a24",
          color: own ? "#fff" : "#ccc",
          whiteSpace: "pre-wrap",
          overflowWrap: "anywhere",
          fontSize: 13,
        }}
      >
        {message.text}
      </div>
    </div>
  );
});

/** The message field and Send: a keystroke re-renders this row only, never the chat above it. */
function ComposerRow() {
  const sendChat = useP2PStore((s) => s.sendChat);
  const composer = useChatComposer(sendChat);
  return (
    <div style={{ display: "flex", gap: 6, padding: 8, borderTop: "1px solid var(--saphel-border-dim)" }}>
      <input {...composer.inputProps} placeholder="Type a message..." style={{ flex: 1, minWidth: 0 }} />
      <button
        type="button"
        data-taberna-send=""
        disabled={!composer.canSend}
        onClick={composer.send}
        style={{
          background: GOLD,
          color: "#000",
          border: "none",
          borderRadius: 4,
          padding: "4px 12px",
          fontWeight: 600,
        }}
      >
        Send
      </button>
    </div>
  );
}

export function TabernaPanel() {
  const satellite = useSatelliteStore((s) => s.satellites.taberna);
  const openSatellite = useSatelliteStore((s) => s.openSatellite);
  const connection = useAppStore((s) => s.connection);
  const userId = useAuthStore((s) => s.session?.user.id ?? null);
  const status = useP2PStore((s) => s.status);
  const peers = useP2PStore((s) => s.peers);
  const messages = useP2PStore((s) => s.messages);
  const ownPeerId = useP2PStore((s) => s.peerId);
  const { health } = useSessionHealth();

  const inSession = connection.status !== "disconnected";
  const isOpen = satellite?.isOpen ?? false;

  useEffect(() => {
    if (inSession && !isOpen) openSatellite("taberna", { docked: false });
  }, [inSession, isOpen, openSatellite]);

  const endRef = useScrollToLatest(messages);

  if (!satellite || !satellite.isOpen || satellite.isMinimized) return null;

  const ownId = userId ?? ownPeerId;

  const indicator = inSession ? (
    <span style={{ display: "inline-flex", alignItems: "center", gap: 6 }}>
      <span style={{ fontSize: 11, color: "#555" }}>{connection.fabula.name}</span>
      <span
        className="saphel-pulse-dot"
        style={{ width: 6, height: 6, background: connection.status === "hosting" ? "#22c55e" : BLUE }}
      />
    </span>
  ) : null;

  return (
    <SatelliteWindow
      id="taberna"
      title="TABERNA"
      icon={<Glyph name="tavern" />}
      minWidth={300}
      minHeight={250}
      maxWidth={600}
      maxHeight={700}
      resizable
      canClose={false}
      statusIndicator={indicator}
    >
      <div data-taberna="" style={{ display: "flex", flexDirection: "column", height: "100%" }}>
        <div style={{ flex: 1, overflowY: "auto", padding: "8px 12px" }}>
          {status !== "connected" && inSession && health !== "ended" && <StatusLine status={status} />}
          <SessionNotices style={centredLine} />
          {/* Peers the relay named are "connected" once the session is: never beside "Connecting...". */}
          {peers.length > 0 && status === "connected" && (
            <div data-taberna-peers="" style={{ ...centredLine, borderBottom: "1px solid var(--saphel-border-dim)" }}>
              <Glyph name="members" size={0.9} /> {peers.length} connected: {peers.map(peerLabel).join(", ")}
            </div>
          )}
          {messages.length === 0 ? (
            <div data-taberna-empty="" style={{ ...centredLine, paddingTop: 24 }}>
              <div>No messages yet.</div>
              <div style={{ fontSize: 11 }}>Say hello to your party!</div>
            </div>
          ) : (
            messages.map((message, index) => (
              <MessageEntry key={`${index}:${message.id}`} message={message} own={message.from === ownId} />
            ))
          )}
          <div ref={endRef} />
        </div>
        <ComposerRow />
      </div>
    </SatelliteWindow>
  );
}
