#!/usr/bin/env bash
# The DUDEZI tab inside the real desktop host, under Xvfb with a Secret
# Service on a private session bus, against the service stand-in on a free
# loopback port: sign up, make a campaign, open the tab with a new map, and
# draw a raise stroke with the real mouse (xdotool) across the terrain. The
# window is photographed before and after; both pictures are kept under
# test-artifacts/host, and they must differ where the ground rose.
#   mundus-host.sh <build dir>          (run by scripts/test.d/70-world-host.sh)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
build="${1:-$root/build}"
probe="$build/apps/desktop/tests/e2e/tovrin-saphel-probe"
[ -x "$probe" ] || { echo "the host's test build is missing: $probe (run scripts/build.sh)"; exit 1; }

work="$(mktemp -d)"
service_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/scripts/lib/private-home.sh"
source "$here/host-test-lib.sh"
use_private_home "$work"
mkdir -p "$HOME/workspace" "$HOME/markers"
artifacts="$root/test-artifacts/host"
mkdir -p "$artifacts"

start_stand_in "$work"

prepare_store
settings="$(printf '{"apiBase": "%s", "name": "Terra Former", "email": "terra-%s@example.test", "password": "correct horse", "markers": "%s"}' \
  "$api_base" "$$" "$HOME/markers")"
sed "s|__SETTINGS__|$settings|" "$here/mundus-probe.js" >"$work/probe.js"

cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
work="$1"; probe="$2"; artifacts="$3"; markers="$HOME/markers"
# The signed-in session goes to a Secret Service on this private bus.
printf 'saphel-test' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1
window_id() { xdotool search --onlyvisible --name '^TOVRIN;SAPHEL$' | head -1; }
timeout 540 stdbuf -oL "$probe" "$work/probe.js" 2>"$work/host.err" | while IFS= read -r line; do
  case "$line" in
    "shoot-before "*)
      import -window "$(window_id)" "$artifacts/mundus-before-stroke.png"; touch "$markers/before" ;;
    "stroke-please "*)
      read -r left top width height <<<"${line#stroke-please }"
      wid="$(window_id)"
      y=$((top + height * 6 / 10)); x0=$((left + width / 2 - 80))
      xdotool mousemove --window "$wid" "$x0" "$y"; sleep 0.3
      xdotool mousedown 1
      for step in $(seq 1 16); do xdotool mousemove --window "$wid" $((x0 + step * 10)) "$y"; sleep 0.05; done
      sleep 0.3; xdotool mouseup 1
      xdotool mousemove --window "$wid" 5 5
      touch "$markers/stroked" ;;
    "shoot-after")
      import -window "$(window_id)" "$artifacts/mundus-after-stroke.png"; touch "$markers/after" ;;
    *) printf '%s\n' "$line" ;;
  esac
done
exit "${PIPESTATUS[0]}"
INSIDE

failed=0
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash "$work/inside.sh" "$work" "$probe" "$artifacts" || failed=1
[ "$failed" -eq 0 ] || { echo "--- host output"; tail -20 "$work/host.err"; }

echo "--- afterwards"
before="$artifacts/mundus-before-stroke.png"
after="$artifacts/mundus-after-stroke.png"
if [ -s "$before" ] && [ -s "$after" ]; then
  # Pixels that changed by more than 5 % between the pictures: the raised ground and its grid.
  changed="$(compare -metric AE -fuzz 5% "$before" "$after" null: 2>&1 || true)"
  # ImageMagick may print a large count as 1.06949e+06.
  changed="$(awk -v n="${changed%% *}" 'BEGIN { printf "%d", n }')"
  if [ "$changed" -gt 500 ] 2>/dev/null; then
    echo "ok   the stroke changed the picture ($changed pixels): test-artifacts/host/mundus-after-stroke.png"
  else
    echo "FAIL the stroke changed the picture (compare said: $changed)"; failed=1
  fi
  # The ground is drawn: green at the middle of the view.
  read -r r g b < <(convert "$before" -crop 1x1+700+600 -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')
  if [ "${g:-0}" -gt $((${r:-0} + 10)) ] && [ "${g:-0}" -gt $((${b:-0} + 10)) ]; then
    echo "ok   the terrain is drawn (green ground at the middle: $r,$g,$b)"
  else
    echo "FAIL the terrain is drawn (middle pixel: ${r:-?},${g:-?},${b:-?})"; failed=1
  fi
else
  echo "FAIL both pictures were taken"; failed=1
fi
exit "$failed"
