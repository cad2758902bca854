#!/usr/bin/env bash
# Builds everything: the page (into apps/saphel/dist), then the native tree
# (host with the page embedded, the inflation core, tests and benchmarks).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SAPHEL_BUILD_DIR:-$root/build}"

(cd "$root/apps/saphel" && npm run --silent build)
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
