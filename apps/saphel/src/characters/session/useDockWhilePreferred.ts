// Docks a session panel into the SCAENA column while it prefers docking, and
// sends it to a free floating spot when the column goes away.
import { useEffect } from "react";
import type { SatelliteId } from "../../frame/panels/satelliteCatalog";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";

export function useDockWhilePreferred(id: SatelliteId): void {
  const panel = useSatelliteStore((s) => s.satellites[id]);
  const shouldDock = panel.isOpen && !panel.isDocked && !panel.isMinimized && panel.prefersDocked;

  useEffect(() => {
    if (shouldDock) useSatelliteStore.getState().dockSatellite(id);
  }, [id, shouldDock]);

  useEffect(() => () => useSatelliteStore.getState().undockForScaenaClose(id), [id]);
}
