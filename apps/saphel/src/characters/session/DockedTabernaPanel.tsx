// TABERNA docked in the SCAENA column: the session chat in a compact form.
import { memo, useEffect } from "react";
import { useAuthStore } from "../../frame/account/useAuthStore";
import { useAppStore } from "../../frame/apps/useAppStore";
import { Glyph } from "../../frame/icons/Glyph";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import {
  type ChatMessage,
  type PeerInfo,
  type SessionStatus,
  SessionNotices,
  useChatComposer,
  useP2PStore,
  useScrollToLatest,
  useSessionHealth,
} from "../../sessions";
import { DockedPanelHeader } from "./DockedPanelHeader";
import { DOCK_ZONE_HEIGHTS } from "./dockZoneHeight";
import { BLUE, GOLD } from "./palette";
import { ScaenaDockZone } from "./ScaenaDockZone";
import { SessionDot } from "./SessionDot";
import { useDockWhilePreferred } from "./useDockWhilePreferred";
import "./sessionPanels.css";

// Two-digit hour and minute in the user's locale and time zone.
const timeFormat = new Intl.DateTimeFormat(undefined, { hour: "2-digit", minute: "2-digit" });
const timeOf = (timestamp: number) => timeFormat.format(new Date(timestamp));
const peerLabel = (peer: PeerInfo) => (peer.name ? peer.name : peer.id.slice(0, 6));

function StatusLine({ status }: { status: SessionStatus }) {
  const [glyph, text] =
    status === "connecting"
      ? ["rotate", "Connecting..."]
      : status === "failed"
        ? ["x", "Connection failed"]
        : ["hourglass", "Waiting..."];
  return (
    <div data-taberna-status={status} className="saphel-docked-line">
      <Glyph name={glyph} /> {text}
    </div>
  );
}

// Lines never change once shown: a long chat re-renders only its new lines.
const Bubble = memo(function Bubble({ message, own }: { message: ChatMessage; own: boolean }) {
  return (
    <div
      data-taberna-message=""
      data-own={own ? "true" : "false"}
      className={`saphel-docked-bubble-row${own ? " is-own" : ""}`}
    >
      <div className="saphel-docked-bubble-meta">
        <span data-taberna-from="" style={{ color: own ? GOLD : BLUE, fontWeight: 600 }}>
          {message.fromName}
        </span>
        <span style={{ color: "#777" }}>{timeOf(message.timestamp)}</span>
      </div>
      <div data-taberna-text="" className="saphel-docked-bubble">
        {message.text}
      </div>
    </div>
  );
});

/** The message field: a keystroke re-renders this row only, never the chat above it. */
function ComposerRow() {
  const composer = useChatComposer((text) => useP2PStore.getState().sendChat(text));
  return (
    <div className="saphel-docked-input">
      <input {...composer.inputProps} placeholder="Message..." />
      <button type="button" data-taberna-send="" disabled={!composer.canSend} onClick={composer.send} aria-label="Send">
        ↵
      </button>
    </div>
  );
}

export function DockedTabernaPanel() {
  useDockWhilePreferred("taberna");
  const connection = useAppStore((s) => s.connection);
  const userId = useAuthStore((s) => s.session?.user.id ?? null);
  const status = useP2PStore((s) => s.status);
  const peers = useP2PStore((s) => s.peers);
  const messages = useP2PStore((s) => s.messages);
  const ownPeerId = useP2PStore((s) => s.peerId);
  const endRef = useScrollToLatest(messages);
  const { health } = useSessionHealth();

  useEffect(() => {
    useSatelliteStore.getState().clearUnread("taberna");
  }, [messages.length]);

  const inSession = connection.status !== "disconnected";
  const ownId = userId ?? ownPeerId;

  const indicator = inSession ? (
    <span className="saphel-docked-indicator">
      <span className="saphel-docked-campaign">{connection.fabula.name}</span>
      <SessionDot connection={connection} />
    </span>
  ) : null;
  const header = (
    <DockedPanelHeader title="TABERNA" icon={<Glyph name="tavern" />} panelId="taberna" statusIndicator={indicator} />
  );

  return (
    <ScaenaDockZone zone="scaena-taberna" heights={DOCK_ZONE_HEIGHTS["scaena-taberna"]} header={header}>
      <div data-taberna="docked" className="saphel-docked-taberna">
        <div className="saphel-docked-messages">
          {status !== "connected" && inSession && health !== "ended" && <StatusLine status={status} />}
          <SessionNotices className="saphel-docked-line" />
          {peers.length > 0 && status === "connected" && (
            <div data-taberna-peers="" className="saphel-docked-line">
              <Glyph name="members" /> {peers.length}: {peers.map(peerLabel).join(", ")}
            </div>
          )}
          {messages.length === 0 ? (
            <div data-taberna-empty="" className="saphel-docked-line">
              No messages yet
            </div>
          ) : (
            messages.map((message, index) => (
              <Bubble key={`${index}:${message.id}`} message={message} own={message.from === ownId} />
            ))
          )}
          <div ref={endRef} />
        </div>
        <ComposerRow />
      </div>
    </ScaenaDockZone>
  );
}
