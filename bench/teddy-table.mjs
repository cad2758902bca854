// Joins the JSON-lines results of the inflation runners into one table:
// one row per outline size, one column per result file (named by the file).
import { readFileSync } from "node:fs";
import { basename } from "node:path";

const columns = process.argv.slice(2).map((file) => {
  const rows = new Map();
  for (const line of readFileSync(file, "utf8").split("\n")) {
    if (!line.trim()) continue;
    const { points, ms } = JSON.parse(line);
    rows.set(points, ms);
  }
  return { name: basename(file).replace(/^\d+ /, ""), rows };
});
// Numbered sizes first, in order; named outlines after them.
const sizes = [...new Set(columns.flatMap((c) => [...c.rows.keys()]))].sort((a, b) =>
  typeof a === "number" && typeof b === "number" ? a - b : typeof a === "number" ? -1 : typeof b === "number" ? 1 : 0,
);
// Each further column is also given as a ratio to the first (the anchor).
const anchor = columns[0];
const ratios = columns.slice(1);
const header = ["points", ...columns.map((c) => c.name), ...ratios.map((c) => `${c.name} / ${anchor.name}`)];
const body = sizes.map((n) => [
  String(n),
  ...columns.map((c) => (c.rows.has(n) ? c.rows.get(n).toFixed(3) : "-")),
  ...ratios.map((c) => (c.rows.has(n) && anchor.rows.has(n) ? (c.rows.get(n) / anchor.rows.get(n)).toFixed(2) : "-")),
]);
const widths = header.map((h, i) => Math.max(h.length, ...body.map((r) => r[i].length)));
const format = (cells) => cells.map((cell, i) => cell.padStart(widths[i])).join("  ");
console.log(format(header));
for (const row of body) console.log(format(row));
