import { describe, expect, it } from "vitest";
import { createMapDocument, type MapDocument } from "./mapDocument";
import { formatMapDocument } from "./mapText";
import { metadataFromHead } from "./mapHead";

const row = (v: number) => Array.from({ length: 33 }, (_, i) => v + i / 8);

describe("map file text", () => {
  it("reads back as the same document, metadata first, a grid row per line, no newline at the end", () => {
    const document: MapDocument = {
      metadata: createMapDocument('Name with "quotes"\nand a line'),
      tiles: [
        {
          x: -1,
          z: 2,
          heights: [row(0), row(-3.25)],
          colors: [row(7)],
          waterLevels: [[null, 1.5, null]],
          waterColors: [],
        },
      ],
      objects: [{ id: "o", kept: { deep: [1, 2] } }],
      fabricae: [{ id: "f", fabricaData: JSON.stringify({ text: "a\nb" }) }],
    };
    const text = formatMapDocument(document);
    expect(JSON.parse(text)).toEqual(document);
    expect(text.endsWith("}")).toBe(true);
    expect(text.split("\n")).toContain("        " + JSON.stringify(row(-3.25)));
    const head = metadataFromHead(text.split("\n").slice(0, 9).join("\n"));
    expect(head).toEqual({ kind: "found", value: document.metadata });
    expect(formatMapDocument({ ...document, tiles: [], objects: [], fabricae: [] })).toBe(
      JSON.stringify({ ...document, tiles: [], objects: [], fabricae: [] }, null, 2),
    );
  });
});
