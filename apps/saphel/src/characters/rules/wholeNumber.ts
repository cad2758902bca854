// Numbers as the character rules count them. Values may come from files
// edited by hand: text, fractions, NaN or Infinity. Every count and clamp
// goes through here, so "1" + 1 is 2, never "11", and a value that is no
// finite number counts as 0.

export function wholeNumber(value: unknown): number {
  const n = typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : NaN;
  if (!Number.isFinite(n)) return 0;
  // Math.trunc(-0.5) is -0; keep plain 0.
  return Math.trunc(n) || 0;
}

/** A whole number, never below 0. */
export function wholeAtLeastZero(value: unknown): number {
  return Math.max(0, wholeNumber(value));
}

export function clampWhole(value: unknown, min: number, max: number): number {
  return Math.min(max, Math.max(min, wholeNumber(value)));
}
