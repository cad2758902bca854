// The zoom, the current spread and page side, and the spread list.
import { createSpread } from "./elementFactory";
import { pageOf } from "./manuscriptaDocument";
import { MAX_ZOOM, MIN_ZOOM, type ManuscriptaSlice, type SpreadSlice } from "./manuscriptaState";

export const createSpreadSlice: ManuscriptaSlice<SpreadSlice> = (set, get) => ({
  currentSpreadIndex: 0,
  selectedPageSide: "right",
  zoom: 1,

  setZoom(zoom) {
    if (Number.isNaN(zoom)) return;
    set({ zoom: Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom)) });
  },

  setCurrentSpread(index) {
    const doc = get().currentDocument;
    if (!doc || !Number.isInteger(index) || index < 0 || index >= doc.spreads.length) return;
    set({ currentSpreadIndex: index, selectedPageSide: "right", selectedElementId: null });
  },

  selectPage(side) {
    const spread = get().getCurrentSpread();
    if (!spread || (side === "left" && spread.isCover)) return;
    set({ selectedPageSide: side, selectedElementId: null });
  },

  addSpread() {
    const { currentDocument: doc, pageSize } = get();
    if (!doc) return;
    const spreads = [...doc.spreads, createSpread(pageSize, doc.margins)];
    set({
      currentDocument: { ...doc, spreads },
      currentSpreadIndex: spreads.length - 1,
      selectedPageSide: "right",
      selectedElementId: null,
    });
  },

  deleteSpread(index) {
    const { currentDocument: doc, currentSpreadIndex } = get();
    if (!doc || doc.spreads.length <= 1 || index <= 0 || index >= doc.spreads.length) return;
    const spreads = doc.spreads.filter((_, i) => i !== index);
    set({ currentDocument: { ...doc, spreads }, currentSpreadIndex: Math.min(currentSpreadIndex, spreads.length - 1) });
  },

  moveSpread(from, to) {
    const doc = get().currentDocument;
    if (!doc || from === 0 || to === 0) return;
    const count = doc.spreads.length;
    if (from < 0 || from >= count || to < 0 || to >= count || from === to) return;
    const spreads = doc.spreads.slice();
    const [moved] = spreads.splice(from, 1);
    spreads.splice(to, 0, moved);
    set({ currentDocument: { ...doc, spreads }, currentSpreadIndex: to });
  },

  getCurrentSpread() {
    const { currentDocument: doc, currentSpreadIndex } = get();
    return doc?.spreads[currentSpreadIndex] ?? null;
  },

  getCurrentPage() {
    const spread = get().getCurrentSpread();
    return (spread && pageOf(spread, get().selectedPageSide)) ?? null;
  },

  getPageNumber(spreadIndex, side) {
    const doc = get().currentDocument;
    const spread = doc?.spreads[spreadIndex];
    if (!doc || !spread || spread.isCover || !doc.pageNumbering.enabled) return null;
    const left = (spreadIndex - 1) * 2 + doc.pageNumbering.startFrom;
    return side === "left" ? left : left + 1;
  },
});
