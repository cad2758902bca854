// Where a floating panel goes: its default spot, the overlap test and the
// search for a free spot that covers no other panel.
import { SATELLITE_DEFAULT_SIZES, type Point, type SatelliteId, type Size } from "./satelliteCatalog";

export interface Viewport {
  width: number;
  height: number;
}

export interface Rect extends Point, Size {}

/** Another panel that a new placement must keep clear of. */
export interface PlacedPanel {
  id: SatelliteId;
  position: Point;
  size: Size;
}

const MARGIN = 12;
const TOP_BAR = 48;
const BOTTOM_BAR = 48;
const OVERLAP_GAP = 8;
const FREE_EDGE = 8;
const FREE_BAR = 40;
const STEP_GAP = 16;
const CASCADE_STEP = 30;

export function currentViewport(): Viewport {
  if (typeof window === "undefined") return { width: 1280, height: 800 };
  return { width: window.innerWidth, height: window.innerHeight };
}

/** Keeps `value` within [low, high]; when the range is empty the low end wins. */
export function clamp(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(value, high));
}

/** `size` is the panel's stored size (a resized panel keeps its size when it opens again). */
export function defaultSatellitePosition(
  id: SatelliteId,
  others: readonly PlacedPanel[],
  viewport: Viewport = currentViewport(),
  size: Size = SATELLITE_DEFAULT_SIZES[id],
): Point {
  const { width, height } = size;
  const W = viewport.width;
  const H = viewport.height;
  const bottomY = Math.max(MARGIN + TOP_BAR, H - height - BOTTOM_BAR - MARGIN);
  const rightX = Math.max(MARGIN, W - width - MARGIN);
  switch (id) {
    case "taberna":
      return { x: rightX, y: bottomY };
    case "particeps": {
      const taberna = others.find((o) => o.id === "taberna");
      if (taberna) return { x: rightX, y: Math.max(MARGIN + TOP_BAR, taberna.position.y - height - 8) };
      return { x: rightX, y: bottomY };
    }
    case "sculpe":
    case "paint":
    case "liquidum":
      return { x: 12, y: 60 };
    case "properties":
      return { x: 332, y: 60 };
    case "fabricator":
      return { x: Math.max(MARGIN, (W - width) / 2 - 100), y: 60 };
    default:
      return { x: 100, y: 100 };
  }
}

/** Rectangles closer than 8 pixels to each other count as overlapping. */
export function rectsOverlap(a: Rect, b: Rect): boolean {
  const aLeftOfB = b.x - (a.x + a.width) > OVERLAP_GAP;
  const bLeftOfA = a.x - (b.x + b.width) > OVERLAP_GAP;
  const aAboveB = b.y - (a.y + a.height) > OVERLAP_GAP;
  const bAboveA = a.y - (b.y + b.height) > OVERLAP_GAP;
  return !(aLeftOfB || bLeftOfA || aAboveB || bAboveA);
}

function overlapsAny(rect: Rect, others: readonly PlacedPanel[]): boolean {
  return others.some((o) => rectsOverlap(rect, { ...o.position, ...o.size }));
}

/** A size that fits the window between its margins and bars. */
export function fitSize(size: Size, viewport: Viewport): Size {
  return {
    width: Math.max(1, Math.min(size.width, viewport.width - 2 * FREE_EDGE)),
    height: Math.max(1, Math.min(size.height, viewport.height - 2 * (FREE_BAR + FREE_EDGE))),
  };
}

/** Moves a frame of this size back inside the window, below the tab bar and above the dock bar. */
export function keepInWindow(position: Point, size: Size, viewport: Viewport): Point {
  return {
    x: clamp(position.x, FREE_EDGE, viewport.width - size.width - FREE_EDGE),
    y: clamp(position.y, FREE_BAR + FREE_EDGE, viewport.height - size.height - FREE_BAR - FREE_EDGE),
  };
}

/**
 * Where a panel opens or comes back: the free spot found from `wanted`,
 * with its size fitted to the window and the whole frame inside it.
 */
export function placeSatellite(
  id: SatelliteId,
  wanted: Point,
  size: Size,
  others: readonly PlacedPanel[],
  viewport: Viewport = currentViewport(),
): { position: Point; size: Size } {
  const fitted = fitSize(size, viewport);
  const free = findFreeSatellitePosition(id, keepInWindow(wanted, fitted, viewport), fitted, others, viewport);
  return { position: keepInWindow(free, fitted, viewport), size: fitted };
}

export function findFreeSatellitePosition(
  _id: SatelliteId,
  wanted: Point,
  size: Size,
  others: readonly PlacedPanel[],
  viewport: Viewport = currentViewport(),
): Point {
  const { width, height } = size;
  if (!overlapsAny({ ...wanted, width, height }, others)) return wanted;

  const offsets: Point[] = [
    { x: 0, y: -height - STEP_GAP },
    { x: 0, y: height + STEP_GAP },
    { x: -width - STEP_GAP, y: 0 },
    { x: width + STEP_GAP, y: 0 },
    { x: -width - STEP_GAP, y: -height - STEP_GAP },
    { x: width + STEP_GAP, y: -height - STEP_GAP },
  ];
  const maxX = viewport.width - width - FREE_EDGE;
  const maxY = viewport.height - height - FREE_BAR - FREE_EDGE;
  for (const offset of offsets) {
    const candidate = {
      x: clamp(wanted.x + offset.x, FREE_EDGE, maxX),
      y: clamp(wanted.y + offset.y, FREE_BAR + FREE_EDGE, maxY),
    };
    if (!overlapsAny({ ...candidate, width, height }, others)) return candidate;
  }

  const k = CASCADE_STEP * others.length;
  return { x: Math.min(FREE_EDGE + k, maxX), y: Math.min(FREE_BAR + FREE_EDGE + k, maxY) };
}
