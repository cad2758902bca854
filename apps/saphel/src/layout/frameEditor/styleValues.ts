// Checks for the style values that reach inline styles from pasted or stored
// text: only a colour code and a plain length get through.
import { safeColor, DEFAULT_TERM_COLOR } from "../../authoring";

export const DEFAULT_MENTION_COLOR = DEFAULT_TERM_COLOR;

/** The colour when it is a colour code ("#" and six hexadecimal digits), the mention default otherwise. */
export function mentionColor(value: unknown): string {
  return safeColor(value, DEFAULT_MENTION_COLOR);
}

/** A positive number with a CSS length unit, such as 14pt or 1.5em. */
export function isFontSizeValue(value: unknown): value is string {
  return (
    typeof value === "string" && /^(?:\d+(?:\.\d+)?|\.\d+)(?:pt|px|em|rem|%)$/i.test(value) && parseFloat(value) > 0
  );
}

/** A font-size as written in an inline style, quotes removed; null when absent or not a plain length. */
export function fontSizeFromStyle(raw: string | null | undefined): string | null {
  if (!raw) return null;
  const value = raw.replace(/['"]/g, "").trim();
  return isFontSizeValue(value) ? value : null;
}
