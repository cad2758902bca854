// Heap growth of the prop editor's undo history, against its goal: a paper
// prop holding six pictures of 2 MB each, then 50 recorded edits (each one
// history step). Snapshots share the pictures' texts, so the history should
// cost little beyond the pictures themselves. For scale, the growth of the
// same number of copies made through JSON text (which copies every picture)
// is estimated from three such copies.
// Run: bench/props-history.sh (TypeScript through the stand-in's tsx, with
// the collector exposed).
import { randomBytes } from "node:crypto";
import { createFabricaRecord, PAPER_SIDES } from "../apps/saphel/src/props/fabricaRecord";
import { useFabricaStore } from "../apps/saphel/src/props/store/useFabricaStore";

const gc = (globalThis as { gc?: () => void }).gc;
if (!gc) throw new Error("run with --expose-gc (bench/props-history.sh)");

const PICTURE_BYTES = 2 * 1024 * 1024;
const STEPS = 50;
const GOAL_MB = 100;
const MB = 1024 * 1024;

function heap(): number {
  for (let i = 0; i < 3; i++) gc!();
  return process.memoryUsage().heapUsed;
}

/** A distinct PNG data URL whose text is about 2 MB long. */
function picture(): string {
  return `data:image/png;base64,${randomBytes((PICTURE_BYTES * 3) / 4).toString("base64")}`;
}

const record = createFabricaRecord("paper-meeple");
record.paper = Object.fromEntries(PAPER_SIDES.map((side) => [side, picture()]));
const pictureMb = PAPER_SIDES.reduce((sum, side) => sum + record.paper![side]!.length / MB, 0);

const store = useFabricaStore.getState;
store().loadFabrica(record);
const before = heap();
for (let i = 1; i <= STEPS; i++) {
  if (i % 2) store().updateSize({ height: 2 + i / 100 });
  else store().updateProperties({ opacity: 1 - i / 1000 });
}
const after = heap();
const growthMb = (after - before) / MB;
const { history, historyIndex } = store();

const copies: string[] = [];
const jsonBefore = heap();
for (let i = 0; i < 3; i++) copies.push(JSON.parse(JSON.stringify(store().current)));
const jsonPerCopyMb = (heap() - jsonBefore) / MB / copies.length;

const rows = [
  ["figure", "value", "goal", "met"],
  ["six pictures held by the prop", `${pictureMb.toFixed(1)} MB`, "", ""],
  [
    `heap growth of ${STEPS} history steps (${history.length} kept, at ${historyIndex})`,
    `${growthMb.toFixed(2)} MB`,
    `≤ ${GOAL_MB} MB`,
    growthMb <= GOAL_MB ? "yes" : "NO",
  ],
  [`for scale: ${STEPS} copies through JSON text`, `${(jsonPerCopyMb * STEPS).toFixed(0)} MB (estimated)`, "", ""],
];
const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => r[c].length)));
for (const row of rows)
  console.log(
    row
      .map((cell, c) => cell.padEnd(widths[c]))
      .join("  ")
      .trimEnd(),
  );
if (growthMb > GOAL_MB) process.exitCode = 1;
