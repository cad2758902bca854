// The header bar of a docked session panel: title, unread mark, minimise,
// and a press-and-pull that takes the panel out of its dock.
import { useRef, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import type { SatelliteId } from "../../frame/panels/satelliteCatalog";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { GOLD } from "./palette";

/** How far the pointer must move from the press before the panel leaves its dock. */
export const UNDOCK_DISTANCE = 15;
const FALLBACK_OFFSET = { x: 100, y: 15 };

interface Props {
  title: string;
  icon: ReactNode;
  panelId: SatelliteId;
  statusIndicator?: ReactNode;
}

export function DockedPanelHeader({ title, icon, panelId, statusIndicator }: Props) {
  const hasUnread = useSatelliteStore((s) => s.satellites[panelId].hasUnread);
  const barRef = useRef<HTMLDivElement>(null);

  const onMouseDown = (event: ReactMouseEvent<HTMLDivElement>) => {
    if (event.button !== 0 || (event.target as Element).closest("button")) return;
    const press = { x: event.clientX, y: event.clientY };
    const rect = barRef.current?.getBoundingClientRect();
    const offset =
      rect && Number.isFinite(rect.left) && Number.isFinite(rect.top)
        ? { x: press.x - rect.left, y: press.y - rect.top }
        : FALLBACK_OFFSET;
    const body = document.body;
    const previousSelect = body.style.userSelect;
    body.style.userSelect = "none";
    const stop = () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", stop);
      body.style.userSelect = previousSelect;
    };
    const move = (e: MouseEvent) => {
      if (Math.hypot(e.clientX - press.x, e.clientY - press.y) <= UNDOCK_DISTANCE) return;
      stop();
      useSatelliteStore
        .getState()
        .undockSatellite(panelId, { x: e.clientX - offset.x, y: e.clientY - offset.y }, offset);
    };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", stop);
  };

  const onClick = () => {
    if (hasUnread) useSatelliteStore.getState().clearUnread(panelId);
  };

  return (
    <div
      ref={barRef}
      data-docked-header={panelId}
      data-unread={hasUnread ? "true" : "false"}
      className={`saphel-docked-header${hasUnread ? " is-unread" : ""}`}
      onMouseDown={onMouseDown}
      onClick={onClick}
    >
      {icon}
      <span className="saphel-docked-title" style={{ color: hasUnread ? "var(--saphel-accent)" : GOLD }}>
        {title}
      </span>
      <span className="saphel-docked-status">{statusIndicator}</span>
      <button
        type="button"
        title="Minimize to dock bar"
        aria-label="Minimize to dock bar"
        className="saphel-docked-minimize"
        onClick={() => useSatelliteStore.getState().minimizeSatellite(panelId)}
      >
        <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true">
          <line x1="2" y1="6" x2="10" y2="6" stroke="currentColor" strokeWidth="2" strokeLinecap="round" />
        </svg>
      </button>
    </div>
  );
}
