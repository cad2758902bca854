#!/usr/bin/env bash
# Memory of the desktop host in a working session against the 300 MB goal:
# a game master with every app opened once, a 100-tile map with 100 distinct
# props and one player joined, measured as the PSS of the host's three
# processes while the apps are open and after they are closed again (and,
# for comparison, after sign-in with nothing open). The host's test build
# runs on an X server of its own, in a private home, on a session bus of its
# own with an unlocked keyring for the signed-in session.
# Usage: bench/host-memory.sh   (build first: scripts/build.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx="$(node -e 'console.log(require("node:url").pathToFileURL(require.resolve("tsx/esm", { paths: [process.argv[1]] })).href)' "$root/services")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$root/scripts/lib/private-home.sh"
use_private_home "$work"
export XDG_STATE_HOME="$work/state" TSX_LOADER="$tsx" BENCH_FILE="$root/bench/host-memory.mts" STYLESHEETS="file://$root/bench/lib/stylesheets.mjs"
cd "$root/apps/saphel"
exec 3>&2
dbus-run-session -- bash -c '
  printf "saphel-bench" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1
  # Only the host uses this bus: Chromium gets none.
  export SAPHEL_HOST_BUS="$DBUS_SESSION_BUS_ADDRESS"
  unset DBUS_SESSION_BUS_ADDRESS
  exec node --import "$STYLESHEETS" --import "$TSX_LOADER" "$BENCH_FILE" 2>&3' 2>"$work/bus.log"
