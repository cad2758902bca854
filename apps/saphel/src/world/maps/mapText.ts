// The text of a map file: JSON with two-space indentation like every
// workspace file, except that each row of a tile's grids stands on one line
// (a grid is 33 rows of 33 numbers; one number per line would make a map
// several times larger and slower to write and read).
import type { MapDocument } from "./mapDocument";

const GRIDS = new Set(["heights", "colors", "waterLevels", "waterColors"]);

function indented(value: unknown, level: number): string {
  return JSON.stringify(value, null, 2).replace(/\n/g, "\n" + "  ".repeat(level));
}

function tileText(tile: object, level: number): string {
  const pad = "  ".repeat(level + 1);
  const fields = Object.entries(tile)
    .filter(([, value]) => value !== undefined)
    .map(([key, value]) => {
      if (!GRIDS.has(key) || !Array.isArray(value))
        return `${pad}${JSON.stringify(key)}: ${indented(value, level + 1)}`;
      if (value.length === 0) return `${pad}${JSON.stringify(key)}: []`;
      const rows = (value as unknown[]).map((row) => `${pad}  ${JSON.stringify(row)}`).join(",\n");
      return `${pad}${JSON.stringify(key)}: [\n${rows}\n${pad}]`;
    });
  return `{\n${fields.join(",\n")}\n${"  ".repeat(level)}}`;
}

/** The file text of a map document: its metadata first, no newline at the end. */
export function formatMapDocument(document: MapDocument): string {
  const tiles =
    document.tiles.length === 0 ? "[]" : `[\n${document.tiles.map((t) => "    " + tileText(t, 2)).join(",\n")}\n  ]`;
  return [
    "{",
    `  "metadata": ${indented(document.metadata, 1)},`,
    `  "tiles": ${tiles},`,
    `  "objects": ${indented(document.objects, 1)},`,
    `  "fabricae": ${indented(document.fabricae, 1)}`,
    "}",
  ].join("\n");
}
