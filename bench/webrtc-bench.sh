#!/usr/bin/env bash
# The WebRTC bridge against Chromium-to-Chromium on this machine, in one run,
# all over loopback: time from creating the connections to the channel being
# open on both sides, one-way throughput and one-way latency, for
#   - the bridge driven directly from C++ (its command bodies),
#   - the page's path: the page's native adapter inside the desktop host's
#     test build, every call an invoke and every event a host event (each
#     send waits for the one before it, so it sends at most 4,000 messages),
#   - Chromium's own RTCPeerConnection.
# Prints a table with the ratios to Chromium (for times, lower is better; for
# throughput, higher is better) and of the page's path to the bridge.
#
# Usage: bench/webrtc-bench.sh [pairs] [messages] [message bytes] [pings]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SAPHEL_BUILD_DIR:-$root/build}"
args=("${1:-10}" "${2:-20000}" "${3:-1024}" "${4:-300}")

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target webrtc_bench tovrin-saphel-probe >/dev/null

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
bridge="$("$build/apps/desktop/tests/webrtc/webrtc_bench" "${args[@]}" 2>/dev/null)"
page_messages=$((args[1] < 4000 ? args[1] : 4000))
page="$(node "$root/bench/webrtc-bench/page_bench.mjs" "$root" "${args[0]}" "$page_messages" "${args[2]}" "${args[3]}")"
chromium="$(HOME="$home" node "$root/bench/webrtc-bench/chromium_bench.mjs" "$root" "${args[@]}")"

node - "$bridge" "$page" "$chromium" <<'JS'
const [bridge, page, chromium] = process.argv.slice(2).map((t) => JSON.parse(t));
const rows = [
  ["first create → open (ms)", "first_open_ms"],
  ["create → open, warm median (ms)", "open_ms"],
  [`throughput, ${bridge.message_bytes} B messages (msg/s)`, "throughput_msgs_per_s"],
  ["throughput (MiB/s)", "throughput_mib_per_s"],
  ["one-way latency median (ms)", "latency_ms_median"],
  ["one-way latency p95 (ms)", "latency_ms_p95"],
];
const fmt = (n) => (n >= 100 ? n.toFixed(0) : n.toFixed(3));
const table = [["metric", "bridge", "page path", "Chromium", "bridge / Chromium", "page / Chromium", "page / bridge"]];
const ratio = (a, b) => (a / b).toFixed(2);
for (const [name, key] of rows) {
  table.push([name, fmt(bridge[key]), fmt(page[key]), fmt(chromium[key]),
    ratio(bridge[key], chromium[key]), ratio(page[key], chromium[key]), ratio(page[key], bridge[key])]);
}
const widths = table[0].map((_, i) => Math.max(...table.map((r) => r[i].length)));
for (const [i, row] of table.entries()) {
  console.log(row.map((c, j) => (j === 0 ? c.padEnd(widths[j]) : c.padStart(widths[j]))).join("  "));
  if (i === 0) console.log(widths.map((w) => "-".repeat(w)).join("  "));
}
console.log(`(${bridge.messages} messages one way, ${page.messages} on the page path; each stack in one process, over loopback)`);
JS
