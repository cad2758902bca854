// The colour presets of the PAINT and LĪQUIDUM panels.
import type { Rgb } from "../../authoring";

export interface ColourPreset {
  name: string;
  color: string;
}

export const PAINT_PRESETS: readonly ColourPreset[] = [
  { name: "Grass", color: "#4a7c4e" },
  { name: "Dirt", color: "#8B4513" },
  { name: "Stone", color: "#696969" },
  { name: "Sand", color: "#F4A460" },
  { name: "Forest", color: "#228B22" },
  { name: "Rock", color: "#2F4F4F" },
  { name: "Snow", color: "#F0F8FF" },
  { name: "Water", color: "#4682B4" },
];

export const LIQUID_PRESETS: readonly ColourPreset[] = [
  { name: "Ocean", color: "#1a5f7a" },
  { name: "Lake", color: "#3498db" },
  { name: "River", color: "#5dade2" },
  { name: "Swamp", color: "#2e4a3f" },
  { name: "Lava", color: "#e74c3c" },
  { name: "Acid", color: "#7dff7d" },
  { name: "Oil", color: "#2c2c2c" },
  { name: "Magic", color: "#9b59b6" },
];

/** The channels the sliders show when the colour text is not a colour. */
export const PAINT_FALLBACK: Rgb = { r: 74, g: 124, b: 78 };
export const LIQUID_FALLBACK: Rgb = { r: 52, g: 152, b: 219 };

/** Whether a preset is the colour in use, ignoring letter case. */
export const isActivePreset = (preset: ColourPreset, colour: string) =>
  preset.color.toLowerCase() === colour.toLowerCase();
