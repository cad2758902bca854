#!/usr/bin/env bash
# Builds the inflation core to WebAssembly with emscripten and places the
# loader and the .wasm where the page imports them
# (apps/saphel/src/sketch/wasm). Incremental: a second run without changes
# only checks timestamps.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${TEDDY_WASM_BUILD_DIR:-$root/build-wasm}"
dest="$root/apps/saphel/src/sketch/wasm"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  emcmake cmake -S "$root/teddy-wasm/wasm" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --parallel 4
mkdir -p "$dest"
for f in teddy_core.mjs teddy_core.wasm; do
  cmp -s "$build/$f" "$dest/$f" || cp "$build/$f" "$dest/$f"
done
