// The frame every floating panel draws itself in: a title bar to drag it by,
// minimise, dock and close buttons, a scrolling body and a resize grip.
import { useState, type ReactNode } from "react";
import type { SatelliteId } from "./satelliteCatalog";
import { useFrameGestures } from "./useFrameGestures";
import { useSatelliteStore } from "./useSatelliteStore";

export interface SatelliteWindowProps {
  id: SatelliteId;
  title: string;
  icon?: ReactNode;
  children?: ReactNode;
  minWidth?: number;
  minHeight?: number;
  maxWidth?: number;
  maxHeight?: number;
  resizable?: boolean;
  statusIndicator?: ReactNode;
  canClose?: boolean;
}

const frameButton: React.CSSProperties = {
  width: 24,
  height: 24,
  display: "inline-flex",
  alignItems: "center",
  justifyContent: "center",
  background: "transparent",
  border: "none",
  color: "var(--saphel-text-muted)",
  cursor: "pointer",
  padding: 0,
};

function MinimizeMark() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <line x1="2" y1="6" x2="10" y2="6" stroke="currentColor" strokeWidth="2" strokeLinecap="round" />
    </svg>
  );
}

function DockMark() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <rect x="1.5" y="1.5" width="9" height="9" fill="none" stroke="currentColor" strokeWidth="1.5" />
      <line x1="6" y1="1.5" x2="6" y2="10.5" stroke="currentColor" strokeWidth="1.5" />
    </svg>
  );
}

function CloseMark() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
      <path d="M2.5 2.5 9.5 9.5M9.5 2.5 2.5 9.5" stroke="currentColor" strokeWidth="2" strokeLinecap="round" />
    </svg>
  );
}

function GripMark() {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true">
      {[
        [12, 4],
        [12, 8],
        [8, 8],
        [12, 12],
        [8, 12],
        [4, 12],
      ].map(([cx, cy]) => (
        <circle key={`${cx}-${cy}`} cx={cx} cy={cy} r="1.2" fill="currentColor" />
      ))}
    </svg>
  );
}

export function SatelliteWindow({
  id,
  title,
  icon,
  children,
  minWidth = 200,
  minHeight = 150,
  maxWidth = 600,
  maxHeight = 700,
  resizable = true,
  statusIndicator,
  canClose = true,
}: SatelliteWindowProps) {
  const satellite = useSatelliteStore((s) => s.satellites[id]);
  const scaenaActive = useSatelliteStore((s) => s.scaenaActive);
  const minimizeSatellite = useSatelliteStore((s) => s.minimizeSatellite);
  const dockSatellite = useSatelliteStore((s) => s.dockSatellite);
  const closeSatellite = useSatelliteStore((s) => s.closeSatellite);
  const { onTitleMouseDown, onGripMouseDown } = useFrameGestures(id, { minWidth, minHeight, maxWidth, maxHeight });
  const [titleHover, setTitleHover] = useState(false);

  if (!satellite.isOpen || satellite.isMinimized || satellite.isDocked) return null;

  return (
    <div
      data-satellite={id}
      role="dialog"
      aria-label={title}
      style={{
        position: "fixed",
        left: satellite.position.x,
        top: satellite.position.y,
        width: satellite.size.width,
        height: satellite.size.height,
        zIndex: 50,
        background: "var(--saphel-bg)",
        border: "1px solid var(--saphel-border)",
        borderRadius: "var(--saphel-radius-sm)",
        boxShadow: "0 20px 50px rgba(0, 0, 0, 0.6)",
        display: "flex",
        flexDirection: "column",
        overflow: "hidden",
      }}
    >
      <div
        data-satellite-titlebar=""
        onMouseDown={onTitleMouseDown}
        onMouseEnter={() => setTitleHover(true)}
        onMouseLeave={() => setTitleHover(false)}
        style={{
          height: 40,
          flex: "0 0 40px",
          display: "flex",
          alignItems: "center",
          gap: 8,
          padding: "0 8px 0 12px",
          background: titleHover ? "var(--saphel-fav-glow)" : "var(--saphel-surface)",
          borderBottom: "1px solid var(--saphel-border-dim)",
          cursor: "grab",
          userSelect: "none",
        }}
      >
        {icon}
        <span style={{ color: "var(--saphel-gold)", fontWeight: 700, letterSpacing: "0.1em", fontSize: 13 }}>
          {title}
        </span>
        {statusIndicator}
        <span style={{ flex: 1 }} />
        <button type="button" title="Minimize to dock bar" style={frameButton} onClick={() => minimizeSatellite(id)}>
          <MinimizeMark />
        </button>
        {satellite.dockZone && scaenaActive && (
          <button type="button" title="Dock to Scaena" style={frameButton} onClick={() => dockSatellite(id)}>
            <DockMark />
          </button>
        )}
        {canClose && (
          <button type="button" title="Close" style={frameButton} onClick={() => closeSatellite(id)}>
            <CloseMark />
          </button>
        )}
      </div>
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>{children}</div>
      {resizable && (
        <div
          data-satellite-grip=""
          onMouseDown={onGripMouseDown}
          style={{
            position: "absolute",
            right: 0,
            bottom: 0,
            width: 16,
            height: 16,
            cursor: "se-resize",
            color: "var(--saphel-border-dim)",
          }}
        >
          <GripMark />
        </div>
      )}
    </div>
  );
}
