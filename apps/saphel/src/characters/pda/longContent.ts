// How much of a persona the sheet builds at once. A valid character file may
// hold far more text or far longer lists than anyone writes by hand; drawn
// whole, they would hold the page up for seconds. What lies beyond is kept
// in the record (and written back unchanged), only not drawn.

/** Characters a text field of the sheet shows and edits; a longer text is kept but not put in a field. */
export const SHEET_TEXT_LIMIT = 100_000;
/** Entries of a list the sheet draws; the rest are counted. */
export const SHEET_LIST_LIMIT = 200;

/** The entries to draw and how many are left out. */
export function firstEntries<T>(list: readonly T[]): { shown: readonly T[]; more: number } {
  return list.length <= SHEET_LIST_LIMIT
    ? { shown: list, more: 0 }
    : { shown: list.slice(0, SHEET_LIST_LIMIT), more: list.length - SHEET_LIST_LIMIT };
}

/** Whether a text is too long to put in a field of the sheet. */
export const tooLongToEdit = (text: string | undefined): boolean => (text?.length ?? 0) > SHEET_TEXT_LIMIT;
