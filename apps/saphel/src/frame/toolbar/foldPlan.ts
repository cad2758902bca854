// Which items of a tool bar fold into its "More" menu so that the rest fits
// on one line: items fold in their rank order (the lowest first) until the
// line fits, and come back (the highest first) while there is room.

export interface FoldItem {
  key: string;
  /** Items fold lowest rank first; an item without a rank never folds. */
  rank?: number;
}

export interface FoldMeasures {
  /** The room the bar has for its items. */
  available: number;
  /** The width of each item as last seen on the bar (an item never seen counts as 0). */
  widths: ReadonlyMap<string, number>;
  /** The "More" button's width. */
  more: number;
  /** The space between two items. */
  gap: number;
}

/** The width the bar's line needs with `folded` items in the menu. */
export function lineWidth(items: readonly FoldItem[], folded: ReadonlySet<string>, m: FoldMeasures): number {
  const shown = items.filter((item) => !folded.has(item.key));
  const parts = shown.map((item) => m.widths.get(item.key) ?? 0);
  if (folded.size > 0) parts.push(m.more);
  return parts.reduce((sum, width) => sum + width, 0) + m.gap * Math.max(0, parts.length - 1);
}

/** The items to fold, given what is folded now and the bar's measures. */
export function planFolds(items: readonly FoldItem[], folded: ReadonlySet<string>, m: FoldMeasures): Set<string> {
  const foldable = items
    .filter((item): item is Required<FoldItem> => item.rank !== undefined)
    .sort((a, b) => a.rank - b.rank);
  const next = new Set([...folded].filter((key) => foldable.some((item) => item.key === key)));
  const fits = (set: ReadonlySet<string>) => lineWidth(items, set, m) <= m.available;
  // Fold until the line fits.
  for (const item of foldable) {
    if (fits(next)) break;
    next.add(item.key);
  }
  // Unfold, the last folded first, while the line still fits.
  for (const item of [...foldable].reverse()) {
    if (!next.has(item.key)) continue;
    const trial = new Set(next);
    trial.delete(item.key);
    if (!fits(trial)) break;
    next.delete(item.key);
  }
  return next;
}
