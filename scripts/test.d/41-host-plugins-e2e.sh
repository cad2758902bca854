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
# dbus-run-session ends the bus, and the keyring daemon with it, when the
# runner returns. The session's services chatter on standard error; it is
# shown only when the stage fails.
status=0
dbus-run-session -- bash -c '
  printf "%s" "saphel-test-password" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$1" "$2" "$3"' runner \
  "$root/apps/desktop/tests/e2e/run_plugins_e2e.sh" "$build" "$work" 2>"$work/session.err" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- standard error of the session (last lines)"
  grep -vE "xdg-desktop-portal|portal.desktop|pw.conf|^$|cannot open display" "$work/session.err" | tail -20
fi
exit "$status"
