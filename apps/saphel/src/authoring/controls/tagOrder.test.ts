import { describe, expect, it } from "vitest";
import type { TagRecord } from "../../workspace/records";
import { groupTagsByClass, sortTagReferences } from "./tagOrder";

const tag = (id: string, name: string, tagClass?: string, order?: number): TagRecord => ({
  id,
  name,
  ...(tagClass !== undefined ? { class: tagClass } : {}),
  ...(order !== undefined ? { order } : {}),
});

const TAGS = [
  tag("f2", "BETA", "Form", 1),
  tag("f0", "ALPHA", "Form", 0),
  tag("fx", "AAA", "Form"),
  tag("m0", "MOD", "Modifier", 0),
  tag("n1", "NONE"),
  tag("e1", "EMPTY", ""),
  tag("w1", "WEIRD", "Weird", 0),
  tag("o1", "OTHERED", "Other", 0),
];

describe("tag order", () => {
  it("groups the known classes first, Modifier leading, unclassed under Other, unordered last in a class", () => {
    const groups = groupTagsByClass(TAGS).map((g) => [g.tagClass, g.tags.map((t) => t.id)]);
    expect(groups).toEqual([
      ["Modifier", ["m0"]],
      ["Form", ["f0", "f2", "fx"]],
      ["Other", ["o1", "e1", "n1"]],
      ["Weird", ["w1"]],
    ]);
  });

  it("sorts references by class rank, order and name, unknown tags and classes last", () => {
    const refs = ["missing", "w1", "fx", "f2", "m0", "f0", "n1"].map((tagId) => ({ tagId }));
    expect(sortTagReferences(refs, TAGS).map((r) => r.tagId)).toEqual(["m0", "f0", "f2", "fx", "w1", "missing", "n1"]);
  });
});
