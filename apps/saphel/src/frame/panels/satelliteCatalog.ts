// The eight floating panels: their ids, default sizes, dock zones and the
// labels the dock bar shows for them.

export const SATELLITE_IDS = [
  "taberna",
  "particeps",
  "sculpe",
  "paint",
  "liquidum",
  "properties",
  "fabricator",
  "fabricaproperties",
] as const;

export type SatelliteId = (typeof SATELLITE_IDS)[number];

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

export const SATELLITE_DEFAULT_SIZES: Readonly<Record<SatelliteId, Size>> = {
  taberna: { width: 380, height: 400 },
  particeps: { width: 280, height: 350 },
  sculpe: { width: 300, height: 400 },
  paint: { width: 280, height: 350 },
  liquidum: { width: 280, height: 300 },
  properties: { width: 300, height: 400 },
  fabricator: { width: 400, height: 500 },
  fabricaproperties: { width: 280, height: 480 },
};

export type DockZone = "scaena-particeps" | "scaena-taberna";

export const satelliteDockZones: Readonly<Partial<Record<SatelliteId, DockZone>>> = {
  particeps: "scaena-particeps",
  taberna: "scaena-taberna",
};

export const dockZoneSatellites: Readonly<Record<DockZone, SatelliteId>> = {
  "scaena-particeps": "particeps",
  "scaena-taberna": "taberna",
};

export interface DockLabel {
  label: string;
  icon: string;
}

export const SATELLITE_DOCK_LABELS: Readonly<Record<SatelliteId, DockLabel>> = {
  taberna: { label: "TABERNA", icon: "tavern" },
  particeps: { label: "PARTICIPES", icon: "members" },
  sculpe: { label: "SCULPE!", icon: "sculpe" },
  paint: { label: "PAINT", icon: "paint" },
  liquidum: { label: "LĪQUIDUM", icon: "liquidum" },
  properties: { label: "PROPERTIES", icon: "settings" },
  fabricator: { label: "ZUZUDAVEDO", icon: "meeple" },
  fabricaproperties: { label: "PROPERTIES", icon: "settings" },
};

export function isSatelliteId(value: unknown): value is SatelliteId {
  return typeof value === "string" && (SATELLITE_IDS as readonly string[]).includes(value);
}
