// The floating panels the shell keeps mounted over every screen, in their
// stacking order. Each panel's own component replaces its pending entry.
import type { ComponentType } from "react";
import { ParticipesPanel } from "../characters/session/ParticipesPanel";
import { TabernaPanel } from "../sessions/TabernaPanel";
import { PendingPanel } from "./PendingPanel";

export const SculpePanel: ComponentType = () => (
  <PendingPanel
    id="sculpe"
    title="SCULPE!"
    glyph="sculpe"
    minWidth={180}
    minHeight={200}
    maxWidth={350}
    maxHeight={400}
  />
);
export const PaintPanel: ComponentType = () => (
  <PendingPanel id="paint" title="PAINT" glyph="paint" minWidth={200} minHeight={320} maxWidth={400} maxHeight={600} />
);
export const LiquidumPanel: ComponentType = () => (
  <PendingPanel
    id="liquidum"
    title="LĪQUIDUM"
    glyph="liquidum"
    minWidth={200}
    minHeight={380}
    maxWidth={400}
    maxHeight={600}
  />
);
export const PropertiesPanel: ComponentType = () => (
  <PendingPanel
    id="properties"
    title="PROPERTIES"
    glyph="settings"
    minWidth={220}
    minHeight={280}
    maxWidth={400}
    maxHeight={500}
  />
);
export const FabricatorSatellite: ComponentType = () => (
  <PendingPanel
    id="fabricator"
    title="ZUZUDAVEDO"
    glyph="meeple"
    minWidth={300}
    minHeight={300}
    maxWidth={900}
    maxHeight={900}
  />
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
