// Numbers of the grid legend: the tick step for a view size and the text of
// a distance at a map scale.

export interface TickLayout {
  step: number;
  count: number;
  length: number;
}

/** Tick step and count for the height of the visible area at the camera's distance. */
export function tickLayout(visibleHeight: number): TickLayout {
  const span = visibleHeight * 0.25;
  const raw = span / 8;
  const m = 10 ** Math.floor(Math.log10(raw));
  const f = raw / m;
  const step = m * (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10);
  const count = Math.max(2, Math.round(span / step));
  return { step, count, length: count * step };
}

/** A distance in world units as metres or kilometres at `metrica` metres per unit. */
export function formatDistance(units: number, metrica: number): string {
  const metres = units * metrica;
  return metres >= 1000 ? `${(metres / 1000).toFixed(1)}km` : `${metres.toFixed(1)}m`;
}

/** Whether tick k of `count` carries a label. */
export function tickHasLabel(k: number, count: number): boolean {
  return k > 0 && (count <= 6 || k % 2 === 0 || k === count);
}

/** Background of the incline label by steepness in degrees. */
export function inclineFill(absoluteDegrees: number): string {
  if (absoluteDegrees > 45) return "rgba(150, 0, 0, 0.8)";
  if (absoluteDegrees > 30) return "rgba(180, 80, 0, 0.8)";
  if (absoluteDegrees > 15) return "rgba(180, 180, 0, 0.8)";
  return "rgba(0, 100, 0, 0.8)";
}
