// The chip in the tab bar that shows a running session and ends it.
import { useAppStore } from "../frame/apps/useAppStore";
import { Glyph } from "../frame/icons/Glyph";
import { endedText, relayLostText, type SessionHealth } from "../sessions/sessionHealth";
import { useSessionHealth } from "../sessions/useSessionHealth";
import { endLiveSession } from "../frame/apps/liveSession";

export function ConnectionChip() {
  const connection = useAppStore((s) => s.connection);
  const openApp = useAppStore((s) => s.openApp);
  const { health } = useSessionHealth();
  if (connection.status === "disconnected") return null;

  const hosting = connection.status === "hosting";
  const tooltip = `Click to open ZORAZ • ${chipState(hosting, health)}`;
  return (
    <div className="saphel-chip" data-connection={connection.status} data-health={health}>
      <button type="button" className="saphel-chip-open" title={tooltip} onClick={() => openApp("nexus")}>
        <span className="saphel-pulse-dot" style={{ background: dotColour(hosting, health) }} />
        <span className="saphel-chip-label">{hosting ? "GERENS" : "ZORAZ"}:</span>
        <span className="saphel-chip-name">{connection.fabula?.name || "Unknown"}</span>
        {health === "relay-lost" && <span className="saphel-chip-warning">RELAY LOST</span>}
        {health === "ended" && (
          <span className="saphel-chip-warning" data-chip-ended="">
            ENDED
          </span>
        )}
      </button>
      <button type="button" className="saphel-chip-close" title="Disconnect" onClick={() => void endLiveSession()}>
        <Glyph name="close" size={0.8} />
      </button>
    </div>
  );
}

function dotColour(hosting: boolean, health: SessionHealth): string {
  if (health === "failed" || health === "ended") return "var(--saphel-danger)";
  if (health === "relay-lost" || health === "starting") return "var(--saphel-warning)";
  return hosting ? "var(--saphel-success)" : "var(--saphel-cyan)";
}

// The chip claims a working session only while the peer session is up.
function chipState(hosting: boolean, health: SessionHealth): string {
  if (health === "failed") return hosting ? "Hosting failed" : "Connection failed";
  if (health === "starting") return hosting ? "Starting session..." : "Connecting...";
  if (health === "ended") return endedText(hosting ? "hosting" : "joined");
  if (health === "relay-lost") return relayLostText(hosting ? "hosting" : "joined");
  return hosting ? "You are GERENS" : "Connected to GERENS";
}
