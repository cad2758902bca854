// Pure edits of a layout document. Each returns new objects only where
// something changed, so untouched spreads and pages keep their identity (the
// views of a long document redraw only what an edit reached).
import type {
  ElementPatch,
  ManuscriptaDocument,
  ManuscriptaElement,
  ManuscriptaPage,
  ManuscriptaSpread,
  PageMargins,
  PageSide,
} from "./manuscriptaDocument";
import type { PageSize } from "./pageSizes";

type PageEdit = (page: ManuscriptaPage) => ManuscriptaPage;

function editSpreadPages(spread: ManuscriptaSpread, edit: PageEdit): ManuscriptaSpread {
  const leftPage = spread.leftPage && edit(spread.leftPage);
  const rightPage = edit(spread.rightPage);
  if (leftPage === spread.leftPage && rightPage === spread.rightPage) return spread;
  return { ...spread, leftPage, rightPage };
}

/** Applies `edit` to every page of every spread. */
export function editEveryPage(doc: ManuscriptaDocument, edit: PageEdit): ManuscriptaDocument {
  let changed = false;
  const spreads = doc.spreads.map((spread) => {
    const next = editSpreadPages(spread, edit);
    if (next !== spread) changed = true;
    return next;
  });
  return changed ? { ...doc, spreads } : doc;
}

/** Applies `edit` to one page of one spread; the document is unchanged when the page is absent. */
export function editOnePage(
  doc: ManuscriptaDocument,
  spreadIndex: number,
  side: PageSide,
  edit: PageEdit,
): ManuscriptaDocument {
  const spread = doc.spreads[spreadIndex];
  const page = spread && (side === "left" ? spread.leftPage : spread.rightPage);
  if (!page) return doc;
  const nextPage = edit(page);
  if (nextPage === page) return doc;
  const spreads = doc.spreads.slice();
  spreads[spreadIndex] = side === "left" ? { ...spread, leftPage: nextPage } : { ...spread, rightPage: nextPage };
  return { ...doc, spreads };
}

function editElements(page: ManuscriptaPage, edit: (el: ManuscriptaElement) => ManuscriptaElement): ManuscriptaPage {
  let changed = false;
  const elements = page.elements.map((el) => {
    const next = edit(el);
    if (next !== el) changed = true;
    return next;
  });
  return changed ? { ...page, elements } : page;
}

/** Merges the patch into every element with that id; a patch never changes an element's id or type. */
export function patchElement(doc: ManuscriptaDocument, id: string, patch: ElementPatch): ManuscriptaDocument {
  const safe: Record<string, unknown> = { ...patch };
  delete safe.id;
  delete safe.type;
  return editEveryPage(doc, (page) =>
    editElements(page, (el) => (el.id === id ? ({ ...el, ...safe } as ManuscriptaElement) : el)),
  );
}

export function removeElement(doc: ManuscriptaDocument, id: string): ManuscriptaDocument {
  return editEveryPage(doc, (page) =>
    page.elements.some((el) => el.id === id) ? { ...page, elements: page.elements.filter((el) => el.id !== id) } : page,
  );
}

/** Elements whose `zIndex` is their position in the list, 0 upwards. */
function restack(elements: ManuscriptaElement[]): ManuscriptaElement[] {
  return elements.map((el, index) => (el.zIndex === index ? el : { ...el, zIndex: index }));
}

export type ZDirection = "up" | "down" | "top" | "bottom";

export function moveZ(page: ManuscriptaPage, id: string, direction: ZDirection): ManuscriptaPage {
  const from = page.elements.findIndex((el) => el.id === id);
  if (from < 0) return page;
  const rest = page.elements.slice();
  const [moved] = rest.splice(from, 1);
  const to =
    direction === "up"
      ? Math.min(from + 1, rest.length)
      : direction === "down"
        ? Math.max(from - 1, 0)
        : direction === "top"
          ? rest.length
          : 0;
  rest.splice(to, 0, moved);
  return { ...page, elements: restack(rest) };
}

/**
 * The page's elements in the given order (unknown and repeated ids skipped);
 * elements the order does not name keep their relative order after those it
 * names, so an incomplete order never loses an element.
 */
export function reorder(page: ManuscriptaPage, ids: readonly string[]): ManuscriptaPage {
  const byId = new Map(page.elements.map((el) => [el.id, el]));
  const named: ManuscriptaElement[] = [];
  for (const id of ids) {
    const el = byId.get(id);
    if (!el) continue;
    named.push(el);
    byId.delete(id);
  }
  const unnamed = page.elements.filter((el) => byId.has(el.id));
  return { ...page, elements: restack([...named, ...unnamed]) };
}

/**
 * Fits every page to a new page size: text frames are reset to the document
 * margins; every other element is scaled with the page on each axis, its
 * outline (polygon text, exclusion zones) together with its box.
 */
export function resizePages(
  doc: ManuscriptaDocument,
  from: Pick<PageSize, "width" | "height">,
  to: Pick<PageSize, "width" | "height">,
  margins: PageMargins,
): ManuscriptaDocument {
  const sx = to.width / from.width;
  const sy = to.height / from.height;
  const fit = (el: ManuscriptaElement): ManuscriptaElement => {
    if (el.type === "textFrame") {
      return {
        ...el,
        x: margins.left,
        y: margins.top,
        width: to.width - margins.left - margins.right,
        height: to.height - margins.top - margins.bottom,
      };
    }
    const box = { x: el.x * sx, y: el.y * sy, width: el.width * sx, height: el.height * sy };
    if (el.type === "image") return { ...el, ...box };
    return { ...el, ...box, path: el.path.map((p) => ({ x: p.x * sx, y: p.y * sy })) };
  };
  return editEveryPage(doc, (page) => editElements(page, fit));
}
