// The layout document: two-page spreads of pages holding positioned
// elements. Positions and sizes are in points, origin at the page's top left,
// y growing downwards.
import type { PageSizeKey } from "./pageSizes";

export interface PageMargins {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export const DEFAULT_MARGINS: Readonly<PageMargins> = { top: 54, right: 54, bottom: 72, left: 72 };

export type PageNumberPosition = "bottom-outer" | "bottom-center" | "top-outer" | "top-center";

export interface PageNumbering {
  enabled: boolean;
  startFrom: number;
  position: PageNumberPosition;
  fontFamily: string;
  fontSize: number;
}

export const DEFAULT_PAGE_NUMBERING: Readonly<PageNumbering> = {
  enabled: true,
  startFrom: 1,
  position: "bottom-outer",
  fontFamily: "serif",
  fontSize: 10,
};

/** One node of a stored rich-text document (the frame editor's JSON form). */
export interface RichTextNode {
  type: string;
  attrs?: Record<string, unknown>;
  content?: RichTextNode[];
  marks?: { type: string; attrs?: Record<string, unknown> }[];
  text?: string;
}

export interface RichTextDocument extends RichTextNode {
  type: "doc";
}

export function emptyRichText(): RichTextDocument {
  return { type: "doc", content: [{ type: "paragraph" }] };
}

export interface Point {
  x: number;
  y: number;
}

interface ElementBase {
  id: string;
  name: string;
  x: number;
  y: number;
  width: number;
  height: number;
  zIndex: number;
  locked: boolean;
}

export interface TextFrameElement extends ElementBase {
  type: "textFrame";
  content: RichTextDocument;
  margins: PageMargins;
  linkedExclusions: string[];
}

export interface ImageElement extends ElementBase {
  type: "image";
  src: string;
  fit: "contain" | "cover" | "fill" | "none" | "scale-down";
  alt?: string;
}

export interface ExclusionElement extends ElementBase {
  type: "exclusion";
  path: Point[];
  linkedTextFrames: string[];
}

export interface PolyTextElement extends ElementBase {
  type: "polyText";
  path: Point[];
  content: RichTextDocument;
}

export type ManuscriptaElement = TextFrameElement | ImageElement | ExclusionElement | PolyTextElement;
export type ElementType = ManuscriptaElement["type"];

type Changeable<E> = Partial<Omit<E, "id" | "type">>;
/** Fields an update may change: any field of any element type but its id and type. */
export type ElementPatch = Changeable<TextFrameElement> &
  Changeable<ImageElement> &
  Changeable<ExclusionElement> &
  Changeable<PolyTextElement>;

export const DEFAULT_ELEMENT_NAMES: Readonly<Record<ElementType, string>> = {
  textFrame: "Text Frame",
  image: "Image",
  exclusion: "Exclusion Zone",
  polyText: "Poly Text",
};

export interface ManuscriptaPage {
  id: string;
  elements: ManuscriptaElement[];
}

export type PageSide = "left" | "right";

export interface ManuscriptaSpread {
  id: string;
  isCover: boolean;
  leftPage?: ManuscriptaPage;
  rightPage: ManuscriptaPage;
}

/** A content pack the document is linked to. */
export interface FragmentumReference {
  id: string;
  name: string;
}

export interface ManuscriptaDocument {
  id: string;
  title: string;
  pageSize: PageSizeKey;
  linkedFragmenta: FragmentumReference[] | null;
  spreads: ManuscriptaSpread[];
  margins: PageMargins;
  pageNumbering: PageNumbering;
  createdAt: string;
  updatedAt: string;
}

export function pageOf(spread: ManuscriptaSpread, side: PageSide): ManuscriptaPage | undefined {
  return side === "left" ? spread.leftPage : spread.rightPage;
}
