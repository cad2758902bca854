#!/usr/bin/env bash
# The host's plugins end to end: page scenarios run inside the real host
# (probe build) under Xvfb, with a private D-Bus session whose keyring is
# unlocked with a throwaway password, and temporary HOME and XDG folders.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
build="${SAPHEL_BUILD_DIR:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
unset GNOME_KEYRING_CONTROL DBUS_SESSION_BUS_ADDRESS
# The bus starts no services on demand (no desktop portals mounting folders
# in the runtime folder): the keyring daemon is started by hand below.
source "$root/scripts/lib/session-bus.sh"
session_bus_config "$work/session-bus.conf" "$work/runtime"
# dbus-run-session ends the bus, and the keyring daemon with it, when the
# runner returns. Standard error of the session is shown only when the stage fails.
status=0
dbus-run-session --config-file="$work/session-bus.conf" -- bash -c '
  printf "%s" "saphel-test-password" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$1" "$2" "$3"' runner \
  "$root/apps/desktop/tests/e2e/run_plugins_e2e.sh" "$build" "$work" 2>"$work/session.err" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- standard error of the session (last lines)"
  grep -v '^$' "$work/session.err" | tail -20
fi
exit "$status"
