// Constructors of elements, pages and spreads.
import { newId } from "../workspace/newId";
import {
  DEFAULT_MARGINS,
  emptyRichText,
  type ExclusionElement,
  type ImageElement,
  type ManuscriptaPage,
  type ManuscriptaSpread,
  type PageMargins,
  type Point,
  type PolyTextElement,
  type TextFrameElement,
} from "./manuscriptaDocument";
import { PAGE_SIZES, type PageSizeKey } from "./pageSizes";

/** A text frame filling the page inside the margins. */
export function createTextFrame(
  id: string,
  pageWidth: number,
  pageHeight: number,
  margins: PageMargins = DEFAULT_MARGINS,
): TextFrameElement {
  return {
    id,
    type: "textFrame",
    name: "Text Frame",
    x: margins.left,
    y: margins.top,
    width: pageWidth - margins.left - margins.right,
    height: pageHeight - margins.top - margins.bottom,
    zIndex: 0,
    locked: false,
    content: emptyRichText(),
    margins: { ...margins },
    linkedExclusions: [],
  };
}

export function createImageElement(
  id: string,
  x: number,
  y: number,
  width: number,
  height: number,
  src = "",
): ImageElement {
  return { id, type: "image", name: "Image", x, y, width, height, zIndex: 1, locked: false, src, fit: "contain" };
}

/** The bounding box of a path: min x, min y, and the extent on each axis. */
export function boundsOf(path: readonly Point[]): { x: number; y: number; width: number; height: number } {
  if (path.length === 0) return { x: 0, y: 0, width: 0, height: 0 };
  const xs = path.map((p) => p.x);
  const ys = path.map((p) => p.y);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, width: Math.max(...xs) - x, height: Math.max(...ys) - y };
}

/** The fields of an element drawn as an outline: its box is the outline's bounding box. */
function outlined(id: string, path: readonly Point[]) {
  return { id, ...boundsOf(path), locked: false, path: path.map((p) => ({ x: p.x, y: p.y })) };
}

export function createExclusionZone(id: string, path: readonly Point[]): ExclusionElement {
  return { ...outlined(id, path), type: "exclusion", name: "Exclusion Zone", zIndex: 100, linkedTextFrames: [] };
}

export function createPolyTextFrame(id: string, path: readonly Point[]): PolyTextElement {
  return { ...outlined(id, path), type: "polyText", name: "Poly Text", zIndex: 0, content: emptyRichText() };
}

export function createPage(): ManuscriptaPage {
  return { id: newId(), elements: [] };
}

function pageWithFrame(pageSize: PageSizeKey, margins: PageMargins): ManuscriptaPage {
  const { width, height } = PAGE_SIZES[pageSize];
  return { id: newId(), elements: [createTextFrame(newId(), width, height, margins)] };
}

const COVER_MARGINS: Readonly<PageMargins> = { top: 72, right: 72, bottom: 72, left: 72 };

/** The cover: back cover on the left, front cover on the right. */
export function createCoverSpread(pageSize: PageSizeKey): ManuscriptaSpread {
  return {
    id: newId(),
    isCover: true,
    leftPage: pageWithFrame(pageSize, COVER_MARGINS),
    rightPage: pageWithFrame(pageSize, COVER_MARGINS),
  };
}

/** An ordinary spread; the left page's margins are mirrored so both inner margins sit at the spine. */
export function createSpread(pageSize: PageSizeKey, margins: PageMargins): ManuscriptaSpread {
  return {
    id: newId(),
    isCover: false,
    leftPage: pageWithFrame(pageSize, { ...margins, left: margins.right, right: margins.left }),
    rightPage: pageWithFrame(pageSize, margins),
  };
}
