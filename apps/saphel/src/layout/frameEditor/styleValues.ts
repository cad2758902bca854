// Checks for the style values that reach inline styles from pasted or stored
// text: only a plain hexadecimal colour and a plain length get through.

export const DEFAULT_MENTION_COLOR = "#6366f1";

/** "#" with three or six hexadecimal digits. */
export function isHexColor(value: unknown): value is string {
  return typeof value === "string" && /^#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.test(value);
}

/** The colour when it is a plain hexadecimal colour, the mention default otherwise. */
export function mentionColor(value: unknown): string {
  return isHexColor(value) ? value : DEFAULT_MENTION_COLOR;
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
