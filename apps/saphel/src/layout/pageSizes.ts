// The page sizes a layout document can take, in points (72 to the inch).

export type PageSizeCategory = "us" | "iso" | "book";

export interface PageSize {
  width: number;
  height: number;
  label: string;
  category: PageSizeCategory;
}

export const PAGE_SIZES = {
  letter: { width: 612, height: 792, label: 'Letter (8.5 × 11")', category: "us" },
  legal: { width: 612, height: 1008, label: 'Legal (8.5 × 14")', category: "us" },
  tabloid: { width: 792, height: 1224, label: 'Tabloid (11 × 17")', category: "us" },
  a3: { width: 842, height: 1191, label: "A3 (297 × 420mm)", category: "iso" },
  a4: { width: 595, height: 842, label: "A4 (210 × 297mm)", category: "iso" },
  a5: { width: 420, height: 595, label: "A5 (148 × 210mm)", category: "iso" },
  b5: { width: 499, height: 709, label: "B5 (176 × 250mm)", category: "iso" },
  digest: { width: 396, height: 612, label: 'Digest (5.5 × 8.5")', category: "book" },
  trade: { width: 432, height: 648, label: 'Trade (6 × 9")', category: "book" },
  royal: { width: 442, height: 663, label: 'Royal (6.14 × 9.21")', category: "book" },
} as const satisfies Record<string, PageSize>;

export type PageSizeKey = keyof typeof PAGE_SIZES;

export function isPageSizeKey(value: unknown): value is PageSizeKey {
  return typeof value === "string" && Object.hasOwn(PAGE_SIZES, value);
}
