#!/usr/bin/env bash
# The account inside the real desktop host, under Xvfb, with a Secret Service
# (gnome-keyring) on a private session bus and the service stand-in on a free
# loopback port. First launch: an old session in "auth.json" is moved out,
# the user signs up, the home screen is photographed (kept under
# test-artifacts/host). Second launch: the session comes back from the
# credential store. Afterwards no token is in any file of the workspace or the
# store folder.
#   account-host.sh <build dir>          (run by scripts/test.d/46-account-host.sh)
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
mkdir -p "$HOME/workspace"
artifacts="$root/test-artifacts/host"
mkdir -p "$artifacts"

# The stand-in on any free port.
start_stand_in "$work"

# The store folder as an earlier run left it: a workspace chosen, and an
# expired session in "auth.json" that the vault takes over.
prepare_store
cat >"$store/auth.json" <<'JSON'
{"session": {"user": {"id": "old", "name": "Old", "email": "old@example.test", "avatar": "", "tier": ""},
             "accessToken": "old-access", "refreshToken": "old-refresh", "expiresAt": 1000}}
JSON

email="host-$$@example.test"
settings() {
  printf '{"phase": "%s", "apiBase": "%s", "name": "Host Tester", "email": "%s", "password": "correct horse", "shotMarker": "%s"}' \
    "$1" "$api_base" "$email" "$HOME/shot-taken"
}
for phase in first second; do
  sed "s|__SETTINGS__|$(settings "$phase")|" "$here/account-probe.js" >"$work/$phase.js"
done

cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
work="$1"; probe="$2"; artifacts="$3"
printf 'saphel-test' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1
failed=0
for phase in first second; do
  echo "--- $phase launch"
  timeout 180 stdbuf -oL "$probe" "$work/$phase.js" 2>"$work/$phase.err" | while IFS= read -r line; do
    case "$line" in
      home-shown)
        wid="$(xdotool search --onlyvisible --name '^TOVRIN;SAPHEL$' | head -1)"
        # The page may not have painted yet on a busy machine: a blank window
        # compresses to a few kilobytes, so take it again until it has content.
        for _ in $(seq 1 20); do
          import -window "$wid" "$artifacts/home-after-sign-in.png" &&
            [ "$(stat -c %s "$artifacts/home-after-sign-in.png")" -gt 20000 ] && break
          sleep 0.5
        done
        touch "$HOME/shot-taken" ;;
      "token "*) printf '%s\n' "${line#token }" >>"$work/tokens" ;;
      *) printf '%s\n' "$line" ;;
    esac
  done
  status=${PIPESTATUS[0]}
  if grep -q "no Secret Service is running" "$work/$phase.err"; then
    echo "FAIL the host found no Secret Service"; failed=$((failed + 1))
  fi
  [ "$status" -eq 124 ] && echo "FAIL $phase launch did not finish within 180 s"
  [ "$status" -eq 0 ] || { echo "FAIL $phase launch: status $status"; failed=$((failed + 1)); }
done
exit $((failed > 0))
INSIDE

failed=0
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash "$work/inside.sh" "$work" "$probe" "$artifacts" || failed=1

echo "--- afterwards"
shot="$artifacts/home-after-sign-in.png"
# A 1400x900 PNG of the window; a blank or black window compresses to a few kilobytes.
if node -e '
  const b = require("fs").readFileSync(process.argv[1]);
  const png = b.subarray(1, 4).toString() === "PNG";
  const w = b.readUInt32BE(16), h = b.readUInt32BE(20);
  process.exit(png && w === 1400 && h === 900 && b.length > 20000 ? 0 : 1);
' "$shot" 2>/dev/null; then
  echo "ok   home screen photographed: test-artifacts/host/home-after-sign-in.png"
else
  echo "FAIL home screen photographed"; failed=1
fi
if [ -s "$work/tokens" ]; then
  leaked=0
  while IFS= read -r token; do
    [ -n "$token" ] || continue
    if grep -rlF -- "$token" "$HOME/workspace" "$store" >/dev/null 2>&1; then leaked=1; fi
  done <"$work/tokens"
  [ "$leaked" -eq 0 ] && echo "ok   no token in any file of the workspace or the store folder" \
    || { echo "FAIL a token was found in the workspace or the store folder"; failed=1; }
else
  echo "FAIL the probe reported no tokens to look for"; failed=1
fi
if grep -q '"session"' "$store/auth.json"; then echo "FAIL auth.json still holds a session"; failed=1; fi
exit "$failed"
