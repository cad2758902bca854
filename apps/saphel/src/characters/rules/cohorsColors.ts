// The eight party colours and the colour a new party gets.

export const COHORS_COLORS = [
  "#4CAF50",
  "#F44336",
  "#2196F3",
  "#FF9800",
  "#9C27B0",
  "#00BCD4",
  "#FFEB3B",
  "#795548",
] as const;

/** The first colour no party uses; when all eight are used, the first one. */
export function defaultCohorsColor(parties: readonly { color: string }[]): string {
  const used = new Set(parties.map((p) => p.color.toUpperCase()));
  return COHORS_COLORS.find((c) => !used.has(c)) ?? COHORS_COLORS[0];
}
