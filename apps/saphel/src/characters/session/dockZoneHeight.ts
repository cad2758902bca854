// Heights of the SCAENA dock zones and the rule of their resize handle.
import type { DockZone } from "../../frame/panels/satelliteCatalog";

export interface ZoneHeights {
  start: number;
  least: number;
  most: number;
}

export const DEFAULT_ZONE_HEIGHTS: ZoneHeights = { start: 250, least: 150, most: 500 };

export const DOCK_ZONE_HEIGHTS: Readonly<Record<DockZone, ZoneHeights>> = {
  "scaena-particeps": { start: 200, least: 120, most: 350 },
  "scaena-taberna": { start: 280, least: 150, most: 450 },
};

/** The height after moving the handle `moved` pixels down (negative: up) from a press at `pressHeight`. */
export function draggedHeight(pressHeight: number, moved: number, { least, most }: ZoneHeights): number {
  return Math.min(most, Math.max(least, pressHeight + moved));
}
