// Roman numerals for ability levels.

const NUMERALS: readonly [number, string][] = [
  [1000, "M"],
  [900, "CM"],
  [500, "D"],
  [400, "CD"],
  [100, "C"],
  [90, "XC"],
  [50, "L"],
  [40, "XL"],
  [10, "X"],
  [9, "IX"],
  [5, "V"],
  [4, "IV"],
  [1, "I"],
];

/** Beyond this a numeral would be thousands of letters long; the number is written in digits instead. */
export const ROMAN_LIMIT = 100_000;

/** The Roman numeral of a whole number; "0" below 1, digits above `ROMAN_LIMIT`. */
export function toRoman(value: number): string {
  if (!Number.isFinite(value) || value < 1) return value === Infinity ? String(value) : "0";
  let rest = Math.floor(value);
  if (rest > ROMAN_LIMIT) return String(rest);
  let out = "";
  for (const [amount, numeral] of NUMERALS) {
    while (rest >= amount) {
      out += numeral;
      rest -= amount;
    }
  }
  return out;
}
