#!/usr/bin/env bash
# The WebRTC bridge against Chromium-to-Chromium on this machine, in one run,
# all over loopback: time from creating the connections to the channel being
# open on both sides (the first connection of the process, and the median of
# later ones), one-way throughput for each message size, and one-way latency,
# for
#   - the bridge driven directly from C++ (its command bodies),
#   - the page's path: the page's native adapter inside the desktop host's
#     test build, every call an invoke and every event a host event; like the
#     page, it asks whether the bridge is there before its first connection,
#   - Chromium's own RTCPeerConnection.
# Prints a table with the ratios to Chromium (for times, lower is better; for
# throughput, higher is better) and of the page's path to the bridge, then
# each goal of the page's path beside its figure.
#
# With WEBRTC_BENCH_TRACE=1 it also prints where the bridge's warm open spends
# its time and how long the page's pings spend in each hop of the host.
#
# Usage: bench/webrtc-bench.sh [pairs] [messages] [message sizes, comma separated] [pings]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SAPHEL_BUILD_DIR:-$root/build}"
args=("${1:-10}" "${2:-20000}" "${3:-64,1024}" "${4:-300}")

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target webrtc_bench tovrin-saphel-probe >/dev/null

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# The bridge's own log lines are left out; with WEBRTC_BENCH_TRACE=1 its warm
# open, step by step, is printed.
bridge="$("$build/apps/desktop/tests/webrtc/webrtc_bench" "${args[@]}" 2> >(grep -v '^\[webrtc\]' >&2))"
# The host probe helper is TypeScript: run through the stand-in's tsx.
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
page="$(node --import "file://$tsx_loader" "$root/bench/webrtc-bench/page_bench.mjs" "$root" "${args[@]}")"
chromium="$(HOME="$home" node "$root/bench/webrtc-bench/chromium_bench.mjs" "$root" "${args[@]}")"

node - "$bridge" "$page" "$chromium" "$(cut -d' ' -f1 /proc/loadavg)" "$(nproc)" <<'JS'
const [bridge, page, chromium] = process.argv.slice(2, 5).map((t) => JSON.parse(t));
const [load, cores] = process.argv.slice(5);
const sizes = Object.keys(bridge.throughput);
const pick = (stack, key) => {
  const [what, size] = key.split("@");
  return size ? stack.throughput[size][what] : stack[key];
};
const rows = [
  ["first create → open (ms)¹", "first_open_ms"],
  ["create → open, warm median (ms)", "open_ms"],
  ...sizes.flatMap((size) => [
    [`throughput, ${size} B messages (msg/s)`, `msgs_per_s@${size}`],
    [`throughput, ${size} B messages (MiB/s)`, `mib_per_s@${size}`],
  ]),
  ["one-way latency median (ms)", "latency_ms_median"],
  ["one-way latency p95 (ms)", "latency_ms_p95"],
];
const fmt = (n) => (n >= 100 ? n.toFixed(0) : n.toFixed(3));
const table = [["metric", "bridge", "page path", "Chromium", "bridge / Chromium", "page / Chromium", "page / bridge"]];
const ratio = (a, b) => (a / b).toFixed(2);
for (const [name, key] of rows) {
  const [b, p, c] = [bridge, page, chromium].map((stack) => pick(stack, key));
  table.push([name, fmt(b), fmt(p), fmt(c), ratio(b, c), ratio(p, c), ratio(p, b)]);
}
const widths = table[0].map((_, i) => Math.max(...table.map((r) => r[i].length)));
for (const [i, row] of table.entries()) {
  console.log(row.map((c, j) => (j === 0 ? c.padEnd(widths[j]) : c.padStart(widths[j]))).join("  "));
  if (i === 0) console.log(widths.map((w) => "-".repeat(w)).join("  "));
}
for (const size of sizes) {
  const cpu = page.throughput[size].host_cpu_us_per_msg;
  if (cpu !== undefined)
    console.log(
      `page path, ${size} B, processor time per message: host's main thread ${cpu.host_main.toFixed(1)} µs, ` +
        `page's main thread ${cpu.page_main.toFixed(1)} µs, host and page in all ${cpu.host_and_page.toFixed(1)} µs`,
    );
}
console.log(`(${bridge.messages} messages one way per size; each stack in one process, over loopback;`);
console.log(` load average ${load} on ${cores} cores: figures grow with it)`);
console.log("¹ each stack's first connection in its process; the page's path asks whether the bridge is there");
console.log("  2 s before it, as ZORAZ does when it is shown before a session starts.");
console.log("");
console.log("goals of the page's path:");
const goals = [
  ...sizes.map((size) => [
    `throughput at ${size} B, page / bridge`,
    page.throughput[size].msgs_per_s / bridge.throughput[size].msgs_per_s,
    "≥ 0.80",
    (v) => v >= 0.8,
  ]),
  ["one-way latency p95 (ms)", page.latency_ms_p95, "≤ 3.00", (v) => v <= 3],
  ["warm open, page / Chromium", page.open_ms / chromium.open_ms, "≤ 1.50", (v) => v <= 1.5],
  ["first open, page / Chromium", page.first_open_ms / chromium.first_open_ms, "≤ 3.00", (v) => v <= 3],
];
for (const [name, value, goal, met] of goals)
  console.log(`  ${name.padEnd(34)} ${value.toFixed(2).padStart(8)}   goal ${goal}   ${met(value) ? "met" : "MISSED"}`);
JS
