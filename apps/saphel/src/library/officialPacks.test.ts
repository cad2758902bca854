import { afterEach, describe, expect, it, vi } from "vitest";
import { parseOfficialList } from "./officialPacks";

afterEach(() => vi.restoreAllMocks());

describe("parseOfficialList", () => {
  it.each([
    ["no object", "text"],
    ["no list", {}],
    ["a list that is no array", { fragmenta: { id: "x" } }],
  ])("reads an answer with %s as an empty list", (_label, answer) => {
    expect(parseOfficialList(answer)).toEqual([]);
  });

  it("keeps the four fields of good entries and skips bad or repeated ones with a warning", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const entries = parseOfficialList({
      fragmenta: [
        { id: "com.a", name: "A", version: "1.0.0", tovrinVersion: "1.0.0", price: 3 },
        { id: "com.b", name: "B", version: "2.0.0", tovrinVersion: 1 },
        null,
        { id: "", name: "Empty", version: "1" },
        { id: "com.c", name: "C" },
        { id: 4, name: "Four", version: "1" },
        { id: "com.a", name: "A again", version: "9" },
      ],
    });
    expect(entries).toEqual([
      { id: "com.a", name: "A", version: "1.0.0", tovrinVersion: "1.0.0" },
      { id: "com.b", name: "B", version: "2.0.0" },
    ]);
    expect(warn.mock.calls.map((c) => c[0])).toEqual([
      "Skipped official fragmentum entry 2: it needs a text id, name and version",
      "Skipped official fragmentum entry 3: it needs a text id, name and version",
      "Skipped official fragmentum entry 4: it needs a text id, name and version",
      "Skipped official fragmentum entry 5: it needs a text id, name and version",
      "Skipped official fragmentum entry 6: the id com.a is listed twice",
    ]);
  });
});
