#!/usr/bin/env bash
# ZORAZ between the real desktop host (its test build under Xvfb, WebRTC
# through the native bridge, loopback only) and a Chromium player on the
# built page: the desktop signs up, hosts a campaign and shows the code, the
# player joins through the join dialog, both chat in TABERNA, then leave and
# stop. The host keeps its session in gnome-keyring on a private session bus.
# Needs the native build. Where the system allows it, runs in a network
# namespace of its own with only the loopback interface.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
. "$root/scripts/lib/loopback-namespace.sh"
run_in_loopback_namespace "${BASH_SOURCE[0]}" "$root"
cd "$root/apps/saphel"
[ -f dist/index.html ] || { echo "the built page is missing (apps/saphel/dist): build it first (scripts/build.sh)"; exit 1; }
tsx="$(node -e 'console.log(require("node:url").pathToFileURL(require.resolve("tsx/esm", { paths: [process.argv[1]] })).href)' "$root/services")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$root/scripts/lib/private-home.sh"
use_private_home "$work"
export XDG_STATE_HOME="$work/state" TSX_LOADER="$tsx"
# The bus daemon's chatter (services the host's web processes ask for) goes
# to a file; the test's own errors still reach this script's error output.
exec 3>&2
timeout 120 dbus-run-session -- bash -c '
  printf "saphel-test" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1
  # Only the host uses this bus: Chromium gets none.
  export SAPHEL_HOST_BUS="$DBUS_SESSION_BUS_ADDRESS"
  unset DBUS_SESSION_BUS_ADDRESS
  exec node --import "$TSX_LOADER" --test tests/e2e/zoraz-host.desktop-e2e.ts 2>&3' 2>"$work/bus.log"
