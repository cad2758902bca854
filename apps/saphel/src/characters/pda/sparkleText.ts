// How SPARKLE numbers are written on the screens: a "+" before positive
// values, the minus sign before negative ones.
import { FREE_SPARKLE_POINTS, SPARKLE_ORDER, specializedSum, type PersonaSparkle } from "../rules/sparkle";
import { wholeNumber } from "../rules/wholeNumber";

export function signed(value: number): string {
  if (value > 0) return `+${value}`;
  if (value < 0) return `−${-value}`;
  return "0";
}

/** A number as it stands, with the minus sign for negative values. */
export function plain(value: number): string {
  return value < 0 ? `−${-value}` : String(value);
}

/** Points gained by trading: every attribute lowered below 0 gives its points to the others. */
export function tradedPoints(sparkle: PersonaSparkle): number {
  return SPARKLE_ORDER.reduce((sum, id) => sum + Math.max(0, -wholeNumber(sparkle[id].generalized)), 0);
}

/** Points spent: every raise of an attribute above 0 and every sub-attribute point. */
export function spentPoints(sparkle: PersonaSparkle): number {
  return SPARKLE_ORDER.reduce(
    (sum, id) => sum + Math.max(0, wholeNumber(sparkle[id].generalized)) + specializedSum(sparkle[id]),
    0,
  );
}

/**
 * The muted note after the points available during creation, which add up to
 * them: the free points, what trades gained and what was spent, as in
 * " (2 free, +1 from trades, 3 spent)". A part that is 0 is left out.
 */
export function creationPointsNote(sparkle: PersonaSparkle): string {
  const traded = tradedPoints(sparkle);
  const spent = spentPoints(sparkle);
  return ` (${FREE_SPARKLE_POINTS} free${traded > 0 ? `, +${traded} from trades` : ""}${spent > 0 ? `, ${spent} spent` : ""})`;
}
