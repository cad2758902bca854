// The chip in the tab bar that shows a running session and ends it.
import { useAppStore } from "../frame/apps/useAppStore";
import { Glyph } from "../frame/icons/Glyph";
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
    <div className="saphel-chip" data-connection={connection.status}>
      <button type="button" className="saphel-chip-open" title={tooltip} onClick={() => openApp("nexus")}>
        <span
          className="saphel-pulse-dot"
          style={{ background: hosting ? "var(--saphel-success)" : "var(--saphel-cyan)" }}
        />
        <span className="saphel-chip-label">{hosting ? "GERENS" : "ZORAZ"}:</span>
        <span>{connection.fabula?.name || "Unknown"}</span>
      </button>
      <button type="button" className="saphel-chip-close" title="Disconnect" onClick={() => void endLiveSession()}>
        <Glyph name="close" size={0.8} />
      </button>
    </div>
  );
}

// The chip claims a working session only while the peer session is up.
function chipState(hosting: boolean, health: ReturnType<typeof useSessionHealth>["health"]): string {
  if (health === "failed") return hosting ? "Hosting failed" : "Connection failed";
  if (health === "starting") return hosting ? "Starting session..." : "Connecting...";
  if (health === "ended") return hosting ? "Session ended" : "Disconnected from GERENS";
  return hosting ? "You are GERENS" : "Connected to GERENS";
}
