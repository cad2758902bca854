import { beforeEach, describe, expect, it } from "vitest";
import { createExclusionZone, createImageElement, createPolyTextFrame } from "./elementFactory";
import type { ManuscriptaElement, TextFrameElement } from "./manuscriptaDocument";
import { useManuscriptaStore } from "./useManuscriptaStore";

const initial = useManuscriptaStore.getState();
const store = () => useManuscriptaStore.getState();
const doc = () => {
  const d = store().currentDocument;
  if (!d) throw new Error("no document");
  return d;
};
const box = (el: ManuscriptaElement | undefined) => el && { x: el.x, y: el.y, width: el.width, height: el.height };
const ids = () =>
  store()
    .getCurrentPage()
    ?.elements.map((el) => el.id);
const zs = () =>
  store()
    .getCurrentPage()
    ?.elements.map((el) => el.zIndex);

beforeEach(() => useManuscriptaStore.setState(initial, true));

describe("a new document", () => {
  it("has the cover and one spread with frames inside the margins", () => {
    store().createDocument("Untitled Document");
    const d = doc();
    expect(d.pageSize).toBe("letter");
    expect(d.spreads).toHaveLength(2);
    expect(d.spreads[0].isCover).toBe(true);
    for (const page of [d.spreads[0].leftPage, d.spreads[0].rightPage]) {
      expect(box(page?.elements[0])).toEqual({ x: 72, y: 72, width: 468, height: 648 });
    }
    expect(box(d.spreads[1].rightPage.elements[0])).toEqual({ x: 72, y: 54, width: 486, height: 666 });
    expect(box(d.spreads[1].leftPage?.elements[0])).toEqual({ x: 54, y: 54, width: 486, height: 666 });
    expect(store().documents).toEqual([d]);
    expect([store().currentSpreadIndex, store().selectedPageSide, store().selectedElementId]).toEqual([
      0,
      "right",
      null,
    ]);
    const idList = [d.id, ...d.spreads.flatMap((s) => [s.id, s.leftPage?.id, s.rightPage.id])];
    for (const id of idList)
      expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(new Set(idList).size).toBe(idList.length);
  });

  it("takes the store's page size", () => {
    store().setPageSize("a5");
    store().createDocument("Small");
    expect(doc().pageSize).toBe("a5");
    expect(box(doc().spreads[1].rightPage.elements[0])).toEqual({ x: 72, y: 54, width: 420 - 126, height: 595 - 126 });
  });
});

describe("working copy and saving", () => {
  it("changes only the working copy until saved, then replaces the entry", () => {
    store().createDocument("One");
    const created = doc();
    store().setDocumentTitle("Renamed");
    expect(store().documents[0].title).toBe("One");
    store().saveDocument();
    expect(store().documents[0].title).toBe("Renamed");
    expect(store().documents[0].createdAt).toBe(created.createdAt);
    expect(Date.parse(store().documents[0].updatedAt)).toBeGreaterThanOrEqual(Date.parse(created.updatedAt));
  });

  it("opens a document by id with its page size and closes it", () => {
    store().createDocument("A4 one");
    store().setPageSize("a4");
    store().saveDocument();
    const a4 = doc().id;
    store().setPageSize("letter");
    store().createDocument("Letter one");
    store().setCurrentSpread(1);
    store().openDocument(a4);
    expect([doc().title, store().pageSize, store().currentSpreadIndex]).toEqual(["A4 one", "a4", 0]);
    store().openDocument("missing");
    expect(doc().title).toBe("A4 one");
    store().closeDocument();
    expect(store().currentDocument).toBeNull();
    expect(store().documents).toHaveLength(2);
  });
});

describe("zoom and spreads", () => {
  it.each([
    [0.2, 0.25],
    [3, 2],
    [1.3, 1.3],
  ])("setZoom(%s) gives %s", (given, expected) => {
    store().setZoom(given);
    expect(store().zoom).toBe(expected);
  });

  it("never deletes the cover or the only spread, and keeps the current index in range", () => {
    store().createDocument("D");
    store().addSpread();
    store().addSpread();
    expect([doc().spreads.length, store().currentSpreadIndex]).toEqual([4, 3]);
    store().deleteSpread(0);
    expect(doc().spreads).toHaveLength(4);
    store().deleteSpread(3);
    expect([doc().spreads.length, store().currentSpreadIndex]).toEqual([3, 2]);
    store().deleteSpread(1);
    store().deleteSpread(1);
    expect(doc().spreads).toHaveLength(1);
    store().deleteSpread(0);
    expect([doc().spreads.length, store().currentSpreadIndex]).toEqual([1, 0]);
  });

  it("moves spreads but never the cover", () => {
    store().createDocument("D");
    store().addSpread();
    const [cover, first, second] = doc().spreads.map((s) => s.id);
    store().moveSpread(2, 1);
    expect(doc().spreads.map((s) => s.id)).toEqual([cover, second, first]);
    expect(store().currentSpreadIndex).toBe(1);
    store().moveSpread(1, 0);
    store().moveSpread(0, 2);
    expect(doc().spreads.map((s) => s.id)).toEqual([cover, second, first]);
  });

  it("keeps the right side on the cover and selects either side elsewhere", () => {
    store().createDocument("D");
    store().selectPage("left");
    expect(store().selectedPageSide).toBe("right");
    store().setCurrentSpread(1);
    store().selectElement(doc().spreads[1].rightPage.elements[0].id);
    store().selectPage("left");
    expect([store().selectedPageSide, store().selectedElementId]).toEqual(["left", null]);
    store().setCurrentSpread(7);
    expect(store().currentSpreadIndex).toBe(1);
  });

  it("selects an element's page with the element, so its properties act on that page", () => {
    store().createDocument("D");
    store().setCurrentSpread(1);
    const left = doc().spreads[1].leftPage!.elements[0].id;
    const right = doc().spreads[1].rightPage.elements[0].id;
    expect(store().selectedPageSide).toBe("right");
    store().selectElement(left);
    expect([store().selectedPageSide, store().selectedElementId]).toEqual(["left", left]);
    store().selectPage("right");
    store().addElement(createImageElement("over", 0, 0, 10, 10), "left");
    expect([store().selectedPageSide, store().selectedElementId]).toEqual(["left", "over"]);
    store().selectElement(right);
    expect([store().selectedPageSide, store().selectedElementId]).toEqual(["right", right]);
    // The layer buttons of the left element, chosen on the page while the right one was selected.
    store().selectElement(left);
    store().moveElementZ(left, "top");
    const onLeft = doc().spreads[1].leftPage!.elements;
    expect(onLeft.find((el) => el.id === left)!.zIndex).toBe(Math.max(...onLeft.map((el) => el.zIndex)));
    store().selectElement(null);
    expect([store().selectedPageSide, store().selectedElementId]).toEqual(["left", null]);
  });

  it.each([
    { startFrom: 1, enabled: true, spread: 1, side: "left", expected: 1 },
    { startFrom: 1, enabled: true, spread: 2, side: "right", expected: 4 },
    { startFrom: 5, enabled: true, spread: 3, side: "right", expected: 10 },
    { startFrom: 1, enabled: true, spread: 0, side: "right", expected: null },
    { startFrom: 1, enabled: true, spread: 9, side: "left", expected: null },
    { startFrom: 1, enabled: false, spread: 1, side: "left", expected: null },
  ] as const)("page number of spread $spread $side from $startFrom (enabled $enabled)", (c) => {
    expect(store().getPageNumber(1, "left")).toBeNull();
    store().createDocument("D");
    store().addSpread();
    store().addSpread();
    store().setPageNumbering({ startFrom: c.startFrom, enabled: c.enabled });
    expect(store().getPageNumber(c.spread, c.side)).toBe(c.expected);
  });
});

describe("elements", () => {
  const frame = () => doc().spreads[1].rightPage.elements[0] as TextFrameElement;

  function pageOfThree() {
    store().createDocument("D");
    store().setCurrentSpread(1);
    const a = frame().id;
    store().addElement(createImageElement("b", 0, 0, 10, 10));
    store().addElement(createImageElement("c", 0, 0, 10, 10));
    return a;
  }

  it("adds to the selected side and selects the element; nothing without the page", () => {
    pageOfThree();
    expect([ids()?.slice(1), store().selectedElementId]).toEqual([["b", "c"], "c"]);
    store().addElement(createImageElement("d", 0, 0, 1, 1), "left");
    expect(
      doc()
        .spreads[1].leftPage?.elements.map((e) => e.id)
        .at(-1),
    ).toBe("d");
    const withoutLeft = { ...doc(), spreads: [doc().spreads[0], { ...doc().spreads[1], leftPage: undefined }] };
    useManuscriptaStore.setState({ currentDocument: withoutLeft, selectedElementId: null });
    store().addElement(createImageElement("e", 0, 0, 1, 1), "left");
    expect([store().currentDocument, store().selectedElementId]).toEqual([withoutLeft, null]);
    store().selectPage("left");
    expect(store().getCurrentPage()).toBeNull();
  });

  it("patches every field but id and type", () => {
    const a = pageOfThree();
    store().updateElement(a, { name: "Intro", x: 5, id: "other", type: "image" } as never);
    expect(frame()).toMatchObject({ id: a, type: "textFrame", name: "Intro", x: 5 });
    const content = { type: "doc" as const, content: [{ type: "paragraph", content: [{ type: "text", text: "hi" }] }] };
    store().updateTextContent(a, content);
    expect(frame().content).toEqual(content);
  });

  it("deletes an element and clears the selection only when it was selected", () => {
    const a = pageOfThree();
    store().deleteElement(a);
    expect([ids(), store().selectedElementId]).toEqual([["b", "c"], "c"]);
    store().deleteElement("c");
    expect([ids(), store().selectedElementId]).toEqual([["b"], null]);
  });

  it.each([
    ["up", "c", ["A", "b", "c"]],
    ["up", "b", ["A", "c", "b"]],
    ["down", "A", ["A", "b", "c"]],
    ["down", "c", ["A", "c", "b"]],
    ["top", "A", ["b", "c", "A"]],
    ["bottom", "c", ["c", "A", "b"]],
  ] as const)("moveElementZ %s on %s", (direction, which, expected) => {
    const a = pageOfThree();
    store().moveElementZ(which === "A" ? a : which, direction);
    expect(ids()?.map((id) => (id === a ? "A" : id))).toEqual(expected);
    expect(zs()).toEqual([0, 1, 2]);
  });

  it("reorders the current page and keeps elements the order leaves out", () => {
    const a = pageOfThree();
    store().reorderElements(["c", "nope", a]);
    expect(ids()).toEqual(["c", a, "b"]);
    expect(zs()).toEqual([0, 1, 2]);
  });

  it("scales images, outlines and boxes with the page size and resets text frames", () => {
    store().createDocument("D");
    store().setCurrentSpread(1);
    store().addElement(createImageElement("img", 153, 198, 306, 396));
    const triangle = [
      { x: 100, y: 100 },
      { x: 300, y: 100 },
      { x: 200, y: 300 },
    ];
    store().addElement(createPolyTextFrame("poly", triangle), "left");
    store().addElement(createExclusionZone("zone", triangle), "right");
    store().setPageSize("a4");
    const sx = 595 / 612;
    const sy = 842 / 792;
    const right = doc().spreads[1].rightPage.elements;
    const left = doc().spreads[1].leftPage?.elements ?? [];
    expect(box(right.find((e) => e.id === "img"))).toEqual({ x: 148.75, y: 210.5, width: 297.5, height: 421 });
    for (const el of [left.find((e) => e.id === "poly"), right.find((e) => e.id === "zone")]) {
      if (el?.type !== "polyText" && el?.type !== "exclusion") throw new Error("outline element missing");
      const expected = triangle.map((p) => ({ x: p.x * sx, y: p.y * sy }));
      el.path.forEach((p, i) => {
        expect(p.x).toBeCloseTo(expected[i].x, 9);
        expect(p.y).toBeCloseTo(expected[i].y, 9);
      });
      // The outline still spans the element's box.
      expect(Math.min(...el.path.map((p) => p.x))).toBeCloseTo(el.x, 9);
      expect(Math.max(...el.path.map((p) => p.y))).toBeCloseTo(el.y + el.height, 9);
    }
    for (const spread of doc().spreads) {
      for (const page of [spread.leftPage, spread.rightPage]) {
        const frameBox = box(page?.elements.find((e) => e.type === "textFrame"));
        expect(frameBox).toEqual({ x: 72, y: 54, width: 595 - 126, height: 842 - 126 });
      }
    }
    expect([store().pageSize, doc().pageSize]).toEqual(["a4", "a4"]);
  });

  it("only sets the store's page size without a document", () => {
    store().setPageSize("trade");
    expect([store().pageSize, store().currentDocument]).toEqual(["trade", null]);
  });
});
