// The bar of minimised panels along the bottom of the window.
import { useAppStore } from "../apps/useAppStore";
import { Glyph } from "../icons/Glyph";
import "./dockBar.css";
import { SATELLITE_DOCK_LABELS, SATELLITE_IDS } from "./satelliteCatalog";
import { useSatelliteStore } from "./useSatelliteStore";

export function SatelliteDockBar() {
  const satellites = useSatelliteStore((s) => s.satellites);
  const restoreSatellite = useSatelliteStore((s) => s.restoreSatellite);
  const connection = useAppStore((s) => s.connection);
  const minimized = SATELLITE_IDS.filter((id) => satellites[id].isOpen && satellites[id].isMinimized);
  if (minimized.length === 0) return null;

  return (
    <div className="saphel-dock-bar" role="toolbar" aria-label="Minimised panels">
      {minimized.map((id) => {
        const { label, icon } = SATELLITE_DOCK_LABELS[id];
        const unread = satellites[id].hasUnread;
        return (
          <span key={id} className={unread ? "saphel-dock-slot has-unread" : "saphel-dock-slot"}>
            <button
              type="button"
              data-dock-item={id}
              className={unread ? "saphel-dock-button has-unread" : "saphel-dock-button"}
              onClick={() => restoreSatellite(id)}
            >
              <Glyph name={icon} size={1.1} />
              <span className="saphel-dock-label">{label}</span>
            </button>
            {unread && <span className="saphel-dock-ping" />}
          </span>
        );
      })}
      {connection.status !== "disconnected" && (
        <span className="saphel-dock-session">
          <span
            className="saphel-pulse-dot"
            style={{ background: connection.status === "hosting" ? "#22c55e" : "#3b82f6" }}
          />
          {connection.fabula.name}
        </span>
      )}
    </div>
  );
}
