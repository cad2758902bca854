// The elements of the current document: selection, adding, changing,
// deleting and stacking them.
import { pageOf, type PageSide } from "./manuscriptaDocument";
import type { ElementSlice, ManuscriptaSlice } from "./manuscriptaState";
import { editOnePage, moveZ, patchElement, removeElement, reorder } from "./pageEdits";

const SIDES: readonly PageSide[] = ["left", "right"];

export const createElementSlice: ManuscriptaSlice<ElementSlice> = (set, get) => ({
  selectedElementId: null,

  selectElement(id) {
    // An element is chosen together with its page, so that the properties and
    // layer buttons act on the page it lies on.
    const spread = id === null ? undefined : get().getCurrentSpread();
    const side = SIDES.find((s) => spread && pageOf(spread, s)?.elements.some((element) => element.id === id));
    set(side ? { selectedElementId: id, selectedPageSide: side } : { selectedElementId: id });
  },

  addElement(element, side = get().selectedPageSide) {
    const { currentDocument: doc, currentSpreadIndex } = get();
    if (!doc) return;
    const next = editOnePage(doc, currentSpreadIndex, side, (page) => ({
      ...page,
      elements: [...page.elements, element],
    }));
    if (next === doc) return;
    set({ currentDocument: next, selectedElementId: element.id, selectedPageSide: side });
  },

  updateElement(id, patch) {
    const doc = get().currentDocument;
    if (doc) set({ currentDocument: patchElement(doc, id, patch) });
  },

  deleteElement(id) {
    const { currentDocument: doc, selectedElementId } = get();
    if (!doc) return;
    set({
      currentDocument: removeElement(doc, id),
      selectedElementId: selectedElementId === id ? null : selectedElementId,
    });
  },

  moveElementZ(id, direction) {
    const { currentDocument: doc, currentSpreadIndex, selectedPageSide } = get();
    if (doc)
      set({ currentDocument: editOnePage(doc, currentSpreadIndex, selectedPageSide, (p) => moveZ(p, id, direction)) });
  },

  reorderElements(ids) {
    const { currentDocument: doc, currentSpreadIndex, selectedPageSide } = get();
    if (doc) set({ currentDocument: editOnePage(doc, currentSpreadIndex, selectedPageSide, (p) => reorder(p, ids)) });
  },

  updateTextContent(id, content) {
    get().updateElement(id, { content });
  },
});
