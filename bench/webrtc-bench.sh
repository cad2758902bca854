#!/usr/bin/env bash
# The WebRTC bridge against Chromium-to-Chromium on this machine, in one run,
# both over loopback: time from creating the connections to the channel
# being open on both sides, one-way throughput and one-way latency. Prints a
# table with the ratio bridge / Chromium (for times, lower is better; for
# throughput, higher is better).
#
# Usage: bench/webrtc-bench.sh [pairs] [messages] [message bytes] [pings]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SAPHEL_BUILD_DIR:-$root/build}"
args=("${1:-10}" "${2:-20000}" "${3:-1024}" "${4:-300}")

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target webrtc_bench >/dev/null

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
bridge="$("$build/apps/desktop/tests/webrtc/webrtc_bench" "${args[@]}" 2>/dev/null)"
chromium="$(HOME="$home" node "$root/bench/webrtc-bench/chromium_bench.mjs" "$root" "${args[@]}")"

node - "$bridge" "$chromium" <<'JS'
const [bridge, chromium] = process.argv.slice(2).map((t) => JSON.parse(t));
const rows = [
  ["first create → open (ms)", "first_open_ms"],
  ["create → open, warm median (ms)", "open_ms"],
  [`throughput, ${bridge.message_bytes} B messages (msg/s)`, "throughput_msgs_per_s"],
  ["throughput (MiB/s)", "throughput_mib_per_s"],
  ["one-way latency median (ms)", "latency_ms_median"],
  ["one-way latency p95 (ms)", "latency_ms_p95"],
];
const fmt = (n) => (n >= 100 ? n.toFixed(0) : n.toFixed(3));
const table = [["metric", "bridge", "Chromium", "bridge / Chromium"]];
for (const [name, key] of rows) table.push([name, fmt(bridge[key]), fmt(chromium[key]), (bridge[key] / chromium[key]).toFixed(2)]);
const widths = table[0].map((_, i) => Math.max(...table.map((r) => r[i].length)));
for (const [i, row] of table.entries()) {
  console.log(row.map((c, j) => (j === 0 ? c.padEnd(widths[j]) : c.padStart(widths[j]))).join("  "));
  if (i === 0) console.log(widths.map((w) => "-".repeat(w)).join("  "));
}
console.log(`(${bridge.messages} messages one way; both stacks in one process each, over loopback)`);
JS
