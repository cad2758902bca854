// Reads a sketched shape's outline back from its SVG path-data text. Only
// the commands that place points count: "M" and "L" set the point, "H" and
// "V" move along one axis; curves and arcs add nothing. Relative (lower-case)
// commands are read as absolute. A missing or malformed number reads as NaN,
// which the callers refuse.
import type { TeddyPoint } from "../sketch";

const COMMAND = /[MLHVCSQTAZ][^MLHVCSQTAZ]*/gi;

export function parseTeddyPath(path: string): TeddyPoint[] {
  const points: TeddyPoint[] = [];
  let x = 0;
  let y = 0;
  for (const command of path.match(COMMAND) ?? []) {
    const letter = command[0].toUpperCase();
    const rest = command.slice(1).trim();
    const numbers = rest === "" ? [] : rest.split(/[\s,]+/).map(Number);
    if (letter === "M" || letter === "L") {
      x = numbers[0] ?? NaN;
      y = numbers[1] ?? NaN;
      points.push({ x, y });
    } else if (letter === "H") {
      x = numbers[0] ?? NaN;
      points.push({ x, y });
    } else if (letter === "V") {
      y = numbers[0] ?? NaN;
      points.push({ x, y });
    }
  }
  return points;
}
