#!/usr/bin/env bash
# Builds the bridge tests with ThreadSanitizer in a build folder of their own
# and runs the concurrency tests (teardown races, concurrent sends, close).
# Not part of scripts/test.sh: it takes a few minutes.
#
# GLib, GStreamer and OpenSSL are not instrumented: reports from inside them
# are suppressed (tsan-suppressions.txt), and the bridge marks the contexts
# it hands to their signals and promises (glib_handles.h), so what remains
# is the bridge's own. The stage fails when any report remains.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
build="${SAPHEL_TSAN_BUILD_DIR:-$root/build-tsan}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target webrtc_tests >/dev/null
log="$(mktemp)"
status=0
TSAN_OPTIONS="suppressions=$root/apps/desktop/tests/webrtc/tsan-suppressions.txt exitcode=66 history_size=4" \
  "$build/apps/desktop/tests/webrtc/webrtc_tests" \
  --gtest_filter='Teardown.*:LoopbackPair.SendsFromMany*:LoopbackPair.Closing*' >"$log" 2>&1 || status=$?
grep -E '^\[ +(OK|FAILED) +\]' "$log" || true
reports="$(grep -c 'WARNING: ThreadSanitizer' "$log" || true)"
if [ "$reports" = 0 ] && [ "$status" = 0 ]; then
  rm -f "$log"
  echo "ThreadSanitizer reports: 0"
  exit 0
fi
echo "ThreadSanitizer reports: $reports (full log: $log)"
exit 1
