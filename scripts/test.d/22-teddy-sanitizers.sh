#!/usr/bin/env bash
# The inflation core's tests under the address and undefined-behaviour
# sanitizers, in a build folder of their own (only the core and its tests),
# compiled and run with the stage's share of the machine (SAPHEL_STAGE_JOBS).
# test-stage: heavy
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
build="$root/build-asan"
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
# -O1, as the sanitizers' own guides advise: the checks are the same, and the
# core compiles in a fraction of the time -O2 takes with them.
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DSAPHEL_BUILD_HOST=OFF -DSAPHEL_SANITIZE=ON >/dev/null
jobs="${SAPHEL_STAGE_JOBS:-$(nproc)}"
cmake --build "$build" --parallel "$jobs" --target teddy_tests
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --no-tests=error
