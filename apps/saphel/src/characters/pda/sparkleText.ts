// How SPARKLE numbers are written on the screens: a "+" before positive
// values, the minus sign before negative ones.
import { FREE_SPARKLE_POINTS, SPARKLE_ORDER, sparkleTotal, type PersonaSparkle } from "../rules/sparkle";

export function signed(value: number): string {
  if (value > 0) return `+${value}`;
  if (value < 0) return `−${-value}`;
  return "0";
}

/** A number as it stands, with the minus sign for negative values. */
export function plain(value: number): string {
  return value < 0 ? `−${-value}` : String(value);
}

/** What lowering attributes below 0 has freed (positive) or raising them has taken (negative), beyond the free points. */
export function tradeBalance(sparkle: PersonaSparkle): number {
  return -SPARKLE_ORDER.reduce((sum, id) => sum + sparkleTotal(sparkle[id]), 0);
}

/** The muted note after the points available during creation: " (2 free, +1 from trades)". */
export function creationPointsNote(sparkle: PersonaSparkle): string {
  const balance = tradeBalance(sparkle);
  return ` (${FREE_SPARKLE_POINTS} free${balance !== 0 ? `, ${signed(balance)} from trades` : ""})`;
}
