// The text of a map file: JSON with two-space indentation like every
// workspace file, except that each row of a tile's grids stands on one line
// (a grid is 33 rows of 33 numbers; one number per line would make a map
// several times larger and slower to write and read). A tile's text depends
// on that tile alone, so a writer that keeps the texts of unchanged tiles can
// put the file together from them.
import type { MapDocument, MapMetadata, MapTile } from "./mapDocument";

const GRIDS = new Set(["heights", "colors", "waterLevels", "waterColors"]);

/** Where a tile's object stands in the file: inside "tiles", two levels down. */
const TILE_LEVEL = 2;

function indented(value: unknown, level: number): string {
  return JSON.stringify(value, null, 2).replace(/\n/g, "\n" + "  ".repeat(level));
}

/** The text of one tile as it stands in the file's tile list (without the indent of its first line). */
export function formatTile(tile: MapTile): string {
  const pad = "  ".repeat(TILE_LEVEL + 1);
  const fields = Object.entries(tile)
    .filter(([, value]) => value !== undefined)
    .map(([key, value]) => {
      if (!GRIDS.has(key) || !Array.isArray(value))
        return `${pad}${JSON.stringify(key)}: ${indented(value, TILE_LEVEL + 1)}`;
      if (value.length === 0) return `${pad}${JSON.stringify(key)}: []`;
      const rows = (value as unknown[]).map((row) => `${pad}  ${JSON.stringify(row)}`).join(",\n");
      return `${pad}${JSON.stringify(key)}: [\n${rows}\n${pad}]`;
    });
  return `{\n${fields.join(",\n")}\n${"  ".repeat(TILE_LEVEL)}}`;
}

/** The file text from its metadata, the texts of its tiles (`formatTile`, in order), its objects and its props. */
export function joinMapText(
  metadata: MapMetadata,
  tileTexts: readonly string[],
  objects: readonly unknown[],
  fabricae: readonly unknown[],
): string {
  const tiles = tileTexts.length === 0 ? "[]" : `[\n${tileTexts.map((t) => "    " + t).join(",\n")}\n  ]`;
  return [
    "{",
    `  "metadata": ${indented(metadata, 1)},`,
    `  "tiles": ${tiles},`,
    `  "objects": ${indented(objects, 1)},`,
    `  "fabricae": ${indented(fabricae, 1)}`,
    "}",
  ].join("\n");
}

/** The file text of a map document: its metadata first, no newline at the end. */
export function formatMapDocument(document: MapDocument): string {
  return joinMapText(document.metadata, document.tiles.map(formatTile), document.objects, document.fabricae);
}
