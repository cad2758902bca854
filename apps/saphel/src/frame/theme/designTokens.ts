// The accent colour and the custom properties derived from it. The other
// design tokens and the shared classes live in the stylesheet (src/styles).

export const DEFAULT_FAV_COLOR = "#ff6b00";

/** Custom properties the accent colour drives: full strength, half and quarter opacity. */
export const ACCENT_TOKENS = {
  fav: "--saphel-fav",
  favDim: "--saphel-fav-dim",
  favGlow: "--saphel-fav-glow",
} as const;

export interface FavColorPreset {
  name: string;
  color: string;
}

export const FAV_COLOR_PRESETS: readonly FavColorPreset[] = [
  { name: "Neon Orange", color: "#ff6b00" },
  { name: "Cyber Green", color: "#00ff66" },
  { name: "Electric Blue", color: "#00d4ff" },
  { name: "Hot Pink", color: "#ff0080" },
  { name: "Acid Yellow", color: "#ccff00" },
  { name: "Purple Haze", color: "#aa00ff" },
  { name: "Blood Red", color: "#ff0033" },
  { name: "Ice White", color: "#ffffff" },
];

/** A usable accent colour: "#" and exactly six hexadecimal digits, either case. */
export function isFavColor(value: unknown): value is string {
  return typeof value === "string" && /^#[0-9a-fA-F]{6}$/.test(value);
}
