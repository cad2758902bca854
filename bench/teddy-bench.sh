#!/usr/bin/env bash
# Build time of the sketch inflation for outlines of 50 to 2,000 points and
# for the longest outline a build accepts (a thin strip of 4,000 points, goal
# under 1 s on the page's path), printed as one table. Each runner writes
# JSON lines {"points", "ms"}; the table has one column per runner (native,
# and WebAssembly in Chromium when emscripten and Chromium are there: the
# core alone, the shipped page's path with its diagnostics as shipped, and
# that path with the detailed diagnostics switched on), then each column's
# ratio to the first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The native column is built in a folder of its own, optimised as the
# WebAssembly build is (Release: -O3, no debug checks, no sanitizers), so the
# ratios compare the same code at the same optimisation.
build="${TEDDY_BENCH_BUILD_DIR:-$root/build-bench}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DSAPHEL_BUILD_HOST=OFF \
  -DSAPHEL_SANITIZE=OFF >/dev/null
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" || {
  echo "teddy-bench: $build is not a Release build" >&2
  exit 1
}
cmake --build "$build" --parallel 4 --target teddy_bench >/dev/null
"$build/teddy-wasm/teddy_bench" >"$out/1 native (ms)"

# The same outlines in the WebAssembly build, inside headless Chromium.
if command -v em++ >/dev/null && [ -x /usr/bin/chromium ]; then
  bash "$root/teddy-wasm/wasm/build.sh" >/dev/null
  tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
  node --import "file://$tsx_loader" "$root/bench/teddy-bench-wasm.mjs" "${TEDDY_WASM_BUILD_DIR:-$root/build-wasm}" \
    "$out/2 wasm core (ms)" "$out/3 page as shipped (ms)" "$out/4 page, diagnostics on (ms)"
fi

node "$root/bench/teddy-table.mjs" "$out"/*
if [ -f "$out/3 page as shipped (ms)" ]; then
  node -e '
    const lines = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").map((l) => JSON.parse(l));
    const strip = lines.find((r) => r.points === "4000 strip");
    console.log(`longest accepted outline on the page path: ${strip.ms.toFixed(0)} ms (goal under 1000 ms: ${strip.ms < 1000 ? "met" : "NOT MET"})`);
  ' "$out/3 page as shipped (ms)"
fi
