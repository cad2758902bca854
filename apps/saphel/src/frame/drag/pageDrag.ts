// The drag this page started, if one runs. Drags from other pages or
// programs never set it, so a drop target can refuse what it did not start.
let pageDrag: { type: string; value: string } | null = null;

export function beginPageDrag(type: string, value: string): void {
  pageDrag = { type, value };
}

export function endPageDrag(): void {
  pageDrag = null;
}

/** Whether a drag of this type, started by this page, is running (readable while the pointer moves). */
export function pageDragRuns(type: string): boolean {
  return pageDrag?.type === type;
}

/** Whether a dropped value is the one this page's running drag put there. */
export function isPageDrop(type: string, value: string): boolean {
  return pageDrag !== null && pageDrag.type === type && pageDrag.value === value;
}
