#!/usr/bin/env bash
# Builds the bridge tests with ThreadSanitizer in a build folder of their own
# and runs the concurrency tests (teardown races, concurrent sends, close).
# Not part of scripts/test.sh: it takes a few minutes.
#
# GLib and GStreamer are not instrumented, and their locks are futexes that
# ThreadSanitizer does not see, so every object the bridge hands to a signal
# or a promise and uses again on the stack's thread shows up as a "race"
# between its construction and its use. The summary therefore lists the
# reports by the bridge frames they name; read them, do not count them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
build="${SAPHEL_TSAN_BUILD_DIR:-$root/build-tsan}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target webrtc_tests >/dev/null
log="$(mktemp)"
status=0
TSAN_OPTIONS="suppressions=$root/apps/desktop/tests/webrtc/tsan-suppressions.txt exitcode=0 history_size=4" \
  "$build/apps/desktop/tests/webrtc/webrtc_tests" \
  --gtest_filter='Teardown.*:LoopbackPair.SendsFromMany*:LoopbackPair.Closing*' >"$log" 2>&1 || status=$?
grep -E '^\[ +(OK|FAILED) +\]' "$log" || true
echo "ThreadSanitizer reports: $(grep -c 'WARNING: ThreadSanitizer' "$log" || true) (full log: $log)"
exit "$status"
