// Colours of the session panels' roles and status dots.
export const GOLD = "#c9a227";
export const PURPLE = "#a855f7";
export const BLUE = "#3b82f6";
export const GREEN = "#22c55e";
export const MUTED = "#777";
