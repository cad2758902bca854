// Test builds only: a test running inside the page (the desktop host's test
// build injects one) reads the stores it checks through this; the world's
// stores load the way the page loads them, when first asked. The shipped
// page has none of it.
import { honoursTestOverrides } from "../buildSettings";
import { useSketchHistory } from "../characters/sketchmap/sketchHistory";
import { useAppStore } from "../frame/apps/useAppStore";
import { useSatelliteStore } from "../frame/panels/useSatelliteStore";
import { useP2PStore } from "../sessions/useP2PStore";

/** The global a test reads the stores from. */
export const STORES_GLOBAL = "__SAPHEL_STORES__";

export function exposeStoresToTests(): void {
  if (!honoursTestOverrides) return;
  const stores = {
    p2p: useP2PStore,
    app: useAppStore,
    satellites: useSatelliteStore,
    sketch: useSketchHistory,
    world: () => import("../world/store/useMundusStore").then((m) => m.useMundusStore),
    sharedMap: () => import("../world/sync/sharedMap").then((m) => m.useSharedMapStore),
  };
  Object.defineProperty(window, STORES_GLOBAL, { value: Object.freeze(stores) });
}
