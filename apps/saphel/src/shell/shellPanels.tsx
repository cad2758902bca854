// The floating panels the shell keeps mounted over every screen, in their
// stacking order. The world's panels bring the 3D world's code with them,
// so each loads the first time it is opened, not when the page starts; the
// prop panel, which covers the page, is asked for once its loading view is
// painted.
import { lazy, Suspense, type ComponentType } from "react";
import { ParticipesPanel } from "../characters/session/ParticipesPanel";
import { ErrorBoundary } from "../frame/errors/ErrorBoundary";
import type { SatelliteId } from "../frame/panels/satelliteCatalog";
import { useSatelliteStore } from "../frame/panels/useSatelliteStore";
import { TabernaPanel } from "../sessions/TabernaPanel";
import { AppLoading } from "./AppLoading";
import { loadedAfterPaint } from "./loadedAfterPaint";

/**
 * A panel whose code loads on its first opening; a failure inside it stays in
 * it. A panel that covers the page says that it is loading meanwhile.
 */
function loadedWhenOpen(id: SatelliteId, label: string, Panel: ComponentType, covering = false): ComponentType {
  const WhenOpen = () => {
    const isOpen = useSatelliteStore((s) => s.satellites[id].isOpen);
    if (!isOpen) return null;
    return (
      <ErrorBoundary label={label}>
        <Suspense fallback={covering ? <AppLoading name={label} overlay /> : null}>
          <Panel />
        </Suspense>
      </ErrorBoundary>
    );
  };
  WhenOpen.displayName = `WhenOpen(${id})`;
  return WhenOpen;
}

export const SculpePanel = loadedWhenOpen(
  "sculpe",
  "SCULPE!",
  lazy(() => import("../world/panels/SculpePanel").then((m) => ({ default: m.SculpePanel }))),
);
export const PaintPanel = loadedWhenOpen(
  "paint",
  "PAINT",
  lazy(() => import("../world/panels/PaintPanel").then((m) => ({ default: m.PaintPanel }))),
);
export const LiquidumPanel = loadedWhenOpen(
  "liquidum",
  "LĪQUIDUM",
  lazy(() => import("../world/panels/LiquidumPanel").then((m) => ({ default: m.LiquidumPanel }))),
);
export const PropertiesPanel = loadedWhenOpen(
  "properties",
  "PROPERTIES",
  lazy(() => import("../world/panels/PropertiesPanel").then((m) => ({ default: m.PropertiesPanel }))),
);
export const FabricatorSatellite = loadedWhenOpen(
  "fabricator",
  "ZUZUDAVEDO",
  loadedAfterPaint(() => import("./fabricatorPanel").then((m) => m.FabricatorPanel)).Screen,
  true,
);

export const SHELL_PANELS: readonly ComponentType[] = [
  TabernaPanel,
  SculpePanel,
  PaintPanel,
  LiquidumPanel,
  PropertiesPanel,
  FabricatorSatellite,
  ParticipesPanel,
];
