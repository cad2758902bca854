// Creating, opening, closing and saving layout documents, and the settings
// that apply to a whole document.
import { newId } from "../workspace/newId";
import { createCoverSpread, createSpread } from "./elementFactory";
import { DEFAULT_MARGINS, DEFAULT_PAGE_NUMBERING, type ManuscriptaDocument } from "./manuscriptaDocument";
import type { DocumentSlice, ManuscriptaSlice } from "./manuscriptaState";
import { resizePages } from "./pageEdits";
import { PAGE_SIZES, isPageSizeKey } from "./pageSizes";

export const createDocumentSlice: ManuscriptaSlice<DocumentSlice> = (set, get) => {
  /** Replaces the current document when there is one. */
  const change = (edit: (doc: ManuscriptaDocument) => ManuscriptaDocument) => {
    const doc = get().currentDocument;
    if (doc) set({ currentDocument: edit(doc) });
  };

  return {
    currentDocument: null,
    pageSize: "letter",
    documents: [],

    createDocument(title) {
      const { pageSize, documents } = get();
      const now = new Date().toISOString();
      const doc: ManuscriptaDocument = {
        id: newId(),
        title,
        pageSize,
        linkedFragmenta: null,
        spreads: [createCoverSpread(pageSize), createSpread(pageSize, DEFAULT_MARGINS)],
        margins: { ...DEFAULT_MARGINS },
        pageNumbering: { ...DEFAULT_PAGE_NUMBERING },
        createdAt: now,
        updatedAt: now,
      };
      set({
        documents: [...documents, doc],
        currentDocument: doc,
        currentSpreadIndex: 0,
        selectedPageSide: "right",
        selectedElementId: null,
      });
    },

    openDocument(id) {
      const doc = get().documents.find((d) => d.id === id);
      if (!doc) return;
      set({
        currentDocument: doc,
        currentSpreadIndex: 0,
        selectedPageSide: "right",
        selectedElementId: null,
        pageSize: doc.pageSize,
      });
    },

    closeDocument() {
      set({ currentDocument: null, currentSpreadIndex: 0, selectedElementId: null });
    },

    saveDocument() {
      const { currentDocument, documents } = get();
      if (!currentDocument) return;
      const saved = { ...currentDocument, updatedAt: new Date().toISOString() };
      set({ currentDocument: saved, documents: documents.map((d) => (d.id === saved.id ? saved : d)) });
    },

    setDocumentTitle(title) {
      change((doc) => ({ ...doc, title }));
    },

    setLinkedFragmenta(linkedFragmenta) {
      change((doc) => ({ ...doc, linkedFragmenta }));
    },

    setPageSize(key) {
      if (!isPageSizeKey(key)) return;
      const doc = get().currentDocument;
      if (!doc) {
        set({ pageSize: key });
        return;
      }
      const resized = resizePages(doc, PAGE_SIZES[doc.pageSize], PAGE_SIZES[key], doc.margins);
      set({ pageSize: key, currentDocument: { ...resized, pageSize: key } });
    },

    setPageNumbering(numbering) {
      change((doc) => ({ ...doc, pageNumbering: { ...doc.pageNumbering, ...numbering } }));
    },
  };
};
