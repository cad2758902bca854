// The fields and actions of the layout store, one slice per concern.
import type { StateCreator } from "zustand";
import type {
  ElementPatch,
  FragmentumReference,
  ManuscriptaDocument,
  ManuscriptaElement,
  ManuscriptaPage,
  ManuscriptaSpread,
  PageNumbering,
  PageSide,
  RichTextDocument,
} from "./manuscriptaDocument";
import type { ZDirection } from "./pageEdits";
import type { PageSizeKey } from "./pageSizes";

export interface DocumentSlice {
  /** The working copy being edited; actions change only this. */
  currentDocument: ManuscriptaDocument | null;
  pageSize: PageSizeKey;
  /** Copies made at creation, brought up to date by `saveDocument`. */
  documents: ManuscriptaDocument[];
  createDocument(title: string): void;
  openDocument(id: string): void;
  closeDocument(): void;
  saveDocument(): void;
  setDocumentTitle(title: string): void;
  setLinkedFragmenta(fragmenta: FragmentumReference[] | null): void;
  setPageSize(key: PageSizeKey): void;
  setPageNumbering(numbering: Partial<PageNumbering>): void;
}

export interface SpreadSlice {
  currentSpreadIndex: number;
  selectedPageSide: PageSide;
  zoom: number;
  setZoom(zoom: number): void;
  setCurrentSpread(index: number): void;
  selectPage(side: PageSide): void;
  addSpread(): void;
  deleteSpread(index: number): void;
  moveSpread(from: number, to: number): void;
  getCurrentSpread(): ManuscriptaSpread | null;
  getCurrentPage(): ManuscriptaPage | null;
  getPageNumber(spreadIndex: number, side: PageSide): number | null;
}

export interface ElementSlice {
  selectedElementId: string | null;
  selectElement(id: string | null): void;
  addElement(element: ManuscriptaElement, side?: PageSide): void;
  updateElement(id: string, patch: ElementPatch): void;
  deleteElement(id: string): void;
  moveElementZ(id: string, direction: ZDirection): void;
  reorderElements(ids: readonly string[]): void;
  updateTextContent(id: string, content: RichTextDocument): void;
}

export type ManuscriptaState = DocumentSlice & SpreadSlice & ElementSlice;

export type ManuscriptaSlice<T> = StateCreator<ManuscriptaState, [], [], T>;

export const MIN_ZOOM = 0.25;
export const MAX_ZOOM = 2;
