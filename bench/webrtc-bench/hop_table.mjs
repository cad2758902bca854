// Reads the host's hop trace ("hop<TAB>nanoseconds<TAB>text" lines) of the
// bench's pings and makes a table: for each step between two hops, the
// median, p95 and largest time a ping spent in it, in microseconds. The page
// sends the next ping as soon as it has the last one, so the step from one
// ping reaching the page to the next ping's invoke is the page's own turn:
// the event to the web process, the page's dispatch, its send and the
// invoke back to the host.
const HOPS = [
  "1 invoke handler",
  "2 bridge task",
  "3 stack send",
  "4 stack received",
  "5 event sink",
  "6 main thread",
  "7 handed to page",
];

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN;

export function hopTable(tsv) {
  /** @type {Map<number, Map<string, number>>} ping index → hop → ns (the first time it passed) */
  const pings = new Map();
  for (const line of tsv.split("\n")) {
    const [hop, ns, text] = line.split("\t");
    const match = /^ping (\d+)$/.exec(text ?? "");
    if (!match || !HOPS.includes(hop)) continue;
    const index = Number(match[1]);
    const hops = pings.get(index) ?? new Map();
    if (!hops.has(hop)) hops.set(hop, Number(ns));
    pings.set(index, hops);
  }
  const steps = [];
  for (let i = 1; i < HOPS.length; ++i) steps.push([`${HOPS[i - 1]} → ${HOPS[i]}`, HOPS[i - 1], HOPS[i], 0]);
  steps.push(["invoke to stack send (1 → 3)", HOPS[0], HOPS[2], 0]);
  steps.push(["stack received to main thread (4 → 6)", HOPS[3], HOPS[5], 0]);
  steps.push(["host in → host out (1 → 7)", HOPS[0], HOPS[6], 0]);
  steps.push(["page turn: 7 → next ping's 1", HOPS[6], HOPS[0], 1]);
  steps.push(["one ping to the next (1 → 1)", HOPS[0], HOPS[0], 1]);
  const rows = [["step", "median µs", "p95 µs", "max µs", "pings"]];
  for (const [name, from, to, next] of steps) {
    const spans = [];
    for (const [index, hops] of pings) {
      const start = hops.get(from);
      const end = (next ? pings.get(index + 1) : hops)?.get(to);
      if (start !== undefined && end !== undefined) spans.push((end - start) / 1000);
    }
    spans.sort((a, b) => a - b);
    const fmt = (v) => (Number.isNaN(v) ? "-" : v.toFixed(0));
    rows.push([
      name,
      fmt(quantile(spans, 0.5)),
      fmt(quantile(spans, 0.95)),
      fmt(spans.at(-1) ?? NaN),
      `${spans.length}`,
    ]);
  }
  const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
  const lines = rows.map((row) =>
    row.map((c, j) => (j === 0 ? c.padEnd(widths[j]) : c.padStart(widths[j]))).join("  "),
  );
  return ["the page's pings through the host, hop by hop (host's monotonic clock):", ...lines].join("\n");
}
