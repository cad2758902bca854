#!/usr/bin/env bash
# Build time of the sketch inflation for outlines of 50 to 2,000 points,
# printed as one table. Each runner writes JSON lines {"points", "ms"}; the
# table has one column per runner (native, and WebAssembly in Chromium when
# emscripten and Chromium are there), then each column's ratio to the first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SAPHEL_BUILD_DIR:-$root/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel 4 --target teddy_bench >/dev/null
"$build/teddy-wasm/teddy_bench" >"$out/1 native (ms)"

# The same outlines in the WebAssembly build, inside headless Chromium.
if command -v em++ >/dev/null && [ -x /usr/bin/chromium ]; then
  bash "$root/teddy-wasm/wasm/build.sh" >/dev/null
  tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
  node --import "file://$tsx_loader" "$root/bench/teddy-bench-wasm.mjs" "${TEDDY_WASM_BUILD_DIR:-$root/build-wasm}" >"$out/2 wasm in chromium (ms)"
fi

node "$root/bench/teddy-table.mjs" "$out"/*
