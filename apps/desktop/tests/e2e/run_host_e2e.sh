#!/usr/bin/env bash
# Runs inside one X server (xvfb-run): the probe build drives the real page,
# then the shipped executable is checked from outside through X.
set -uo pipefail
build="$1"; work="$2"; here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
failed=0
note() { printf '%s %s\n' "$1" "$2"; [ "$1" = "FAIL" ] && failed=$((failed + 1)); return 0; }

echo "--- the page inside the host (test build)"
if ! timeout 360 "$build/apps/desktop/tests/e2e/tovrin-saphel-probe" "$here/probe.js" 2>"$work/probe.err"; then
  note FAIL "probe build (stderr follows)"; sed 's/^/    /' "$work/probe.err" | tail -20
fi

echo "--- the page's console on the host's standard error"
page_lines="$(grep '^\[page\] ' "$work/probe.err")"
for want in '^\[page\] warning: probe: a warning \{"n":1\}$' '^\[page\] error: Error: probe: an error\\n' \
            '^\[page\] error: Unhandled rejection: Error: probe: left unhandled'; do
  grep -qE "$want" <<<"$page_lines" && note ok "stderr has $want" || note FAIL "stderr has $want"
done
grep -q 'probe: an ordinary line' <<<"$page_lines" && note FAIL "an ordinary log line reached stderr as [page]" \
  || note ok "ordinary log lines stay in the web view"

echo "--- local storage across launches"
for launch in 1 2; do
  timeout 180 "$build/apps/desktop/tests/e2e/tovrin-saphel-probe" "$here/persist.js" 2>>"$work/probe.err" \
    | grep -E '^(ok|FAIL) ' | grep -vE 'window (title|size|icon)' || note FAIL "persist launch $launch"
done | tee "$work/persist.out"
grep -q '^FAIL' "$work/persist.out" && failed=$((failed + 1))
grep -q '^ok   local storage survives' "$work/persist.out" || { note FAIL "second launch read local storage"; }

echo "--- the shipped executable"
# Started with standard input closed: the host opens it again itself.
"$build/apps/desktop/tovrin-saphel" >"$work/host.out" 2>"$work/host.err" <&- &
pid=$!
wid="$(timeout 90 xdotool search --sync --onlyvisible --name '^TOVRIN;SAPHEL$' 2>/dev/null | head -1)"
if [ -z "$wid" ]; then
  note FAIL "window \"TOVRIN;SAPHEL\" appeared"
else
  note ok "window \"TOVRIN;SAPHEL\" appeared"
  size="$(xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
  [ "$size" = "1400x900" ] && note ok "window size $size" || note FAIL "window size $size (want 1400x900)"
  if xprop -id "$wid" WM_NORMAL_HINTS | grep -q "program specified minimum size: 800 by 600"; then
    note ok "minimum size 800x600"
  else
    note FAIL "minimum size 800x600"; xprop -id "$wid" WM_NORMAL_HINTS
  fi
fi
if [ -e "/proc/$pid/fd/0" ]; then note ok "standard input reopened"; else note FAIL "standard input reopened"; fi
[ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "main" ] && note ok "main thread named main" || note FAIL "main thread named main"
sigign="$(awk '/^SigIgn:/{print $2}' "/proc/$pid/status" 2>/dev/null)"
if [ -n "$sigign" ] && (( (16#$sigign >> 12) & 1 )); then note ok "SIGPIPE ignored"; else note FAIL "SIGPIPE ignored ($sigign)"; fi
kill -TERM "$pid" 2>/dev/null
status=0; timeout 60 tail --pid="$pid" -f /dev/null || { kill -KILL "$pid"; }
wait "$pid"; status=$?
[ "$status" -eq 0 ] && note ok "SIGTERM closes the window and exits 0" || note FAIL "exit status $status after SIGTERM"
# Without a TURN credential (none at build time, none in the environment or
# the config folder) one line at start says so.
turn_expected=1
[ -n "${SAPHEL_TURN_CREDENTIAL:-}" ] && turn_expected=0
grep -q 'kBuiltInTurnCredential = R"saphel()saphel"' \
  "$build/apps/desktop/src/webrtc/generated/webrtc_ice_settings.h" || turn_expected=0
turn_lines="$(grep -c 'no TURN credential is set' "$work/host.err")"
[ "$turn_lines" -eq "$turn_expected" ] && note ok "lines at start saying no TURN credential is set: $turn_lines" \
  || note FAIL "lines at start saying no TURN credential is set: $turn_lines (want $turn_expected)"
# The bridge's test switch is not in the shipped executable at all.
if grep -q SAPHEL_WEBRTC_LOOPBACK_ONLY "$build/apps/desktop/tovrin-saphel"; then
  note FAIL "the shipped executable holds the switch SAPHEL_WEBRTC_LOOPBACK_ONLY"
elif grep -q SAPHEL_WEBRTC_LOOPBACK_ONLY "$build/apps/desktop/tests/e2e/tovrin-saphel-probe"; then
  note ok "only the test build holds the switch SAPHEL_WEBRTC_LOOPBACK_ONLY"
else
  note FAIL "the test build lost the switch SAPHEL_WEBRTC_LOOPBACK_ONLY"
fi

echo "--- without a display"
env -u DISPLAY -u WAYLAND_DISPLAY "$build/apps/desktop/tovrin-saphel" >"$work/nodisplay.out" 2>&1
status=$?
if [ "$status" -ne 0 ] && grep -q "error while running the application" "$work/nodisplay.out"; then
  note ok "no display: fails with status $status and a diagnostic"
else
  note FAIL "no display: status $status"; cat "$work/nodisplay.out"
fi

exit $((failed > 0))
