// How the map scale (metrica per grid cell) is written and described.

/** The scale with two decimals below 1 and one decimal otherwise (the top bar and the grid bar). */
export function metricaReadout(metrica: number): string {
  return metrica < 1 ? metrica.toFixed(2) : metrica.toFixed(1);
}

/** The scale with two decimals below 1, one below 10 and none from 10 ("1 grid = … metrica"). */
export function metricaSentence(metrica: number): string {
  if (metrica < 1) return metrica.toFixed(2);
  if (metrica < 10) return metrica.toFixed(1);
  return metrica.toFixed(0);
}

export interface ScaleRange {
  /** The range holds scales up to and including this one. */
  upTo: number;
  glyph: string;
  text: string;
}

export const SCALE_RANGES: readonly ScaleRange[] = [
  { upTo: 0.5, glyph: "sword", text: " Cramped combat, tight spaces" },
  { upTo: 2, glyph: "persona", text: " Human scale, standard maps" },
  { upTo: 10, glyph: "home", text: " Large structures, outdoor areas" },
  { upTo: 50, glyph: "map", text: " Vast landscapes, travel maps" },
  { upTo: Number.POSITIVE_INFINITY, glyph: "globe", text: " World-scale, epic journeys" },
];

/** The one range line describing a scale. */
export function scaleRangeOf(metrica: number): ScaleRange {
  return SCALE_RANGES.find((range) => metrica <= range.upTo) ?? SCALE_RANGES[SCALE_RANGES.length - 1];
}

export interface ScalePreset {
  name: string;
  value: number;
  description: string;
}

export const SCALE_PRESETS: readonly ScalePreset[] = [
  { name: "Cramped", value: 0.5, description: "Tight tunnels, small rooms" },
  { name: "Normal", value: 1, description: "Standard human scale" },
  { name: "Large", value: 5, description: "Large halls, open areas" },
  { name: "Vast", value: 20, description: "Canyons, valleys" },
  { name: "Epic", value: 50, description: "Mountains, kingdoms" },
  { name: "World", value: 100, description: "Continental scale" },
];

/** Whether a preset is the scale in use (within 0.01). */
export const isActiveScale = (preset: ScalePreset, metrica: number) => Math.abs(preset.value - metrica) <= 0.01;
