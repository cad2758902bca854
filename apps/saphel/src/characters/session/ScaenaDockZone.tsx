// A dock zone of the SCAENA column: shown while its panel is open and
// docked (a docked panel minimised to the dock bar leaves the zone empty),
// with a handle along the bottom that resizes it.
import { useState, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import { dockZoneSatellites, type DockZone } from "../../frame/panels/satelliteCatalog";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { DEFAULT_ZONE_HEIGHTS, draggedHeight, type ZoneHeights } from "./dockZoneHeight";

interface Props {
  zone: DockZone;
  heights?: Partial<ZoneHeights>;
  header: ReactNode;
  children?: ReactNode;
}

export function ScaenaDockZone(props: Props) {
  const panel = useSatelliteStore((s) => s.satellites[dockZoneSatellites[props.zone]]);
  if (!panel.isOpen || !panel.isDocked || panel.isMinimized) return null;
  // Mounted only while shown, so each showing starts at the starting height.
  return <ShownDockZone {...props} hasUnread={panel.hasUnread} />;
}

function ShownDockZone({ zone, heights, header, children, hasUnread }: Props & { hasUnread: boolean }) {
  const limits: ZoneHeights = { ...DEFAULT_ZONE_HEIGHTS, ...heights };
  const [height, setHeight] = useState(limits.start);

  const onHandleDown = (event: ReactMouseEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const pressY = event.clientY;
    const pressHeight = height;
    const body = document.body;
    const previous = { select: body.style.userSelect, cursor: body.style.cursor };
    body.style.userSelect = "none";
    body.style.cursor = "ns-resize";
    const move = (e: MouseEvent) => setHeight(draggedHeight(pressHeight, e.clientY - pressY, limits));
    const stop = () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", stop);
      body.style.userSelect = previous.select;
      body.style.cursor = previous.cursor;
    };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", stop);
  };

  return (
    <div data-dock-zone={zone} className="saphel-dock-zone" style={{ height }}>
      {header}
      <div className="saphel-dock-zone-body">{children}</div>
      <div data-dock-handle={zone} className="saphel-dock-handle" onMouseDown={onHandleDown}>
        <span className="saphel-dock-handle-bar" />
      </div>
      {hasUnread && <span data-dock-unread="" className="saphel-dock-unread" />}
    </div>
  );
}
