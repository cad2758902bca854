import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { createImageElement } from "./elementFactory";
import { reorder } from "./pageEdits";

describe("reorder", () => {
  it("never loses or repeats an element, whatever order it is given", () => {
    fc.assert(
      fc.property(
        fc.uniqueArray(fc.constantFrom("a", "b", "c", "d", "e"), { maxLength: 5 }),
        fc.array(fc.constantFrom("a", "b", "c", "d", "e", "x"), { maxLength: 8 }),
        (pageIds, order) => {
          const page = { id: "p", elements: pageIds.map((id) => createImageElement(id, 0, 0, 1, 1)) };
          const result = reorder(page, order).elements;
          expect(result.map((el) => el.id).sort()).toEqual([...pageIds].sort());
          expect(result.map((el) => el.zIndex)).toEqual(result.map((_, i) => i));
          const named = [...new Set(order)].filter((id) => (pageIds as string[]).includes(id));
          expect(result.slice(0, named.length).map((el) => el.id)).toEqual(named);
        },
      ),
    );
  });
});
