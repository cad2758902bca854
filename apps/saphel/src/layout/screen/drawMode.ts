// Screen-local modes of DOZUZADORIZ.
export type ViewMode = "edit" | "preview";
export type DrawMode = "polyText" | "exclusion";

export const FONT_SIZES = [8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72] as const;

/** CSS pixels per point. */
export const PX_PER_PT = 96 / 72;
/** Gap between the two pages of a spread, in points. */
export const SPREAD_GAP = 24;
