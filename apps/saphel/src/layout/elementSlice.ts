// The elements of the current document: selection, adding, changing,
// deleting and stacking them.
import type { ElementSlice, ManuscriptaSlice } from "./manuscriptaState";
import { editOnePage, moveZ, patchElement, removeElement, reorder } from "./pageEdits";

export const createElementSlice: ManuscriptaSlice<ElementSlice> = (set, get) => ({
  selectedElementId: null,

  selectElement(id) {
    set({ selectedElementId: id });
  },

  addElement(element, side = get().selectedPageSide) {
    const { currentDocument: doc, currentSpreadIndex } = get();
    if (!doc) return;
    const next = editOnePage(doc, currentSpreadIndex, side, (page) => ({
      ...page,
      elements: [...page.elements, element],
    }));
    if (next === doc) return;
    set({ currentDocument: next, selectedElementId: element.id });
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
