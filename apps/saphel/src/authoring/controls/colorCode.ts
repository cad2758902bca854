// Colour codes ("#" and six hexadecimal digits) and their conversions to and
// from red/green/blue and hue/saturation/value.

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

export interface Hsv {
  h: number;
  s: number;
  v: number;
}

const SIX_HEX = /^#?([0-9a-fA-F]{6})$/;
const COLOR_CODE = /^#[0-9a-fA-F]{6}$/;

/** True for "#" followed by exactly six hexadecimal digits, either case. */
export function isColorCode(value: unknown): value is string {
  return typeof value === "string" && COLOR_CODE.test(value);
}

/**
 * A colour that may go into a style: the value when it is a colour code
 * (in lower case), else the fallback. Colours from files, pastes and peers
 * pass through here before they reach the page.
 */
export function safeColor(value: unknown, fallback: string): string {
  return isColorCode(value) ? value.toLowerCase() : fallback;
}

/** Six hexadecimal digits, optionally after "#", either case; anything else gives the fallback. */
export function hexToRgb(text: string, fallback: Rgb): Rgb {
  const match = typeof text === "string" ? SIX_HEX.exec(text) : null;
  if (!match) return fallback;
  const n = parseInt(match[1], 16);
  return { r: (n >> 16) & 0xff, g: (n >> 8) & 0xff, b: n & 0xff };
}

function channelHex(value: number): string {
  const clamped = Math.min(255, Math.max(0, Math.round(Number.isFinite(value) ? value : 0)));
  return clamped.toString(16).padStart(2, "0");
}

/** Each channel clamped to 0 … 255, written as two lower-case digits after "#". */
export function rgbToHex(r: number, g: number, b: number): string {
  return `#${channelHex(r)}${channelHex(g)}${channelHex(b)}`;
}

/** The hue, saturation and value (each 0 … 1) of a colour code; anything else gives {0, 0.5, 1}. */
export function hexToHsv(text: string): Hsv {
  const rgb = hexToRgb(text, { r: -1, g: -1, b: -1 });
  if (rgb.r < 0) return { h: 0, s: 0.5, v: 1 };
  const r = rgb.r / 255;
  const g = rgb.g / 255;
  const b = rgb.b / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const d = max - min;
  const s = max === 0 ? 0 : d / max;
  let h = 0;
  if (d !== 0) {
    if (max === r) h = ((g - b) / d + (g < b ? 6 : 0)) / 6;
    else if (max === g) h = ((b - r) / d + 2) / 6;
    else h = ((r - g) / d + 4) / 6;
  }
  return { h, s, v: max };
}

/** The colour code of a hue, saturation and value (each 0 … 1). */
export function hsvToHex(h: number, s: number, v: number): string {
  const i = Math.floor(h * 6);
  const f = h * 6 - i;
  const p = v * (1 - s);
  const q = v * (1 - f * s);
  const t = v * (1 - (1 - f) * s);
  const sector = ((i % 6) + 6) % 6;
  const [r, g, b] = [
    [v, t, p],
    [q, v, p],
    [p, v, t],
    [p, q, v],
    [t, p, v],
    [v, p, q],
  ][Number.isFinite(sector) ? sector : 0];
  return rgbToHex(r * 255, g * 255, b * 255);
}
