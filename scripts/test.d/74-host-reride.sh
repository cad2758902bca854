#!/usr/bin/env bash
# RERIDE in the real desktop host (its test build under Xvfb): a pack made
# through the page's own controls is on disk and shown again after the host
# starts anew. The host keeps its session in gnome-keyring on a private
# session bus, so the second start is signed in. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root/apps/saphel"
[ -f dist/index.html ] || { echo "the built page is missing (apps/saphel/dist): build it first (scripts/build.sh)"; exit 1; }
tsx="$(node -e 'console.log(require("node:url").pathToFileURL(require.resolve("tsx/esm", { paths: [process.argv[1]] })).href)' "$root/services")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$root/scripts/lib/private-home.sh"
use_private_home "$work"
export XDG_STATE_HOME="$work/state" TSX_LOADER="$tsx"
exec 3>&2
timeout 240 dbus-run-session -- bash -c '
  printf "saphel-test" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1
  export SAPHEL_HOST_BUS="$DBUS_SESSION_BUS_ADDRESS"
  unset DBUS_SESSION_BUS_ADDRESS
  exec node --import "$TSX_LOADER" --test tests/e2e/reride-host.desktop-e2e.ts 2>&3' 2>"$work/bus.log"
