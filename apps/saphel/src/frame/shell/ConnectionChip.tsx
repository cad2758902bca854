// The chip in the tab bar that shows a running session and ends it.
import { useAppStore } from "../apps/useAppStore";
import { Glyph } from "../icons/Glyph";
import { endLiveSession } from "./liveSession";

export function ConnectionChip() {
  const connection = useAppStore((s) => s.connection);
  const openApp = useAppStore((s) => s.openApp);
  if (connection.status === "disconnected") return null;

  const hosting = connection.status === "hosting";
  const tooltip = `Click to open ZORAZ • ${hosting ? "You are GERENS" : "Connected to GERENS"}`;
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
