#!/usr/bin/env bash
# Quitting with work still running: the host's test build under Xvfb starts a
# keyring write that waits for a prompt nobody answers (a private D-Bus
# session whose keyring has no login collection, with the keyring's prompter
# on the virtual display) and a file save, then closes its window. The save
# is written and the process ends within its grace period. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
build="${SAPHEL_BUILD_DIR:-$root/build}"
source "$root/scripts/lib/private-home.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
use_private_home "$work"
unset GNOME_KEYRING_CONTROL DBUS_SESSION_BUS_ADDRESS

# The bus starts only the keyring's prompter on demand.
mkdir -p "$work/services"
cat >"$work/services/org.gnome.keyring.SystemPrompter.service" <<SERVICE
[D-BUS Service]
Name=org.gnome.keyring.SystemPrompter
Exec=/usr/libexec/gcr-prompter
SERVICE
source "$root/scripts/lib/session-bus.sh"
session_bus_config "$work/session-bus.conf" "$XDG_RUNTIME_DIR" "$work/services"
# The bus is started inside the X server, so the prompter finds the display.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session --config-file="$work/session-bus.conf" -- \
  bash "$root/apps/desktop/tests/e2e/run_quit_e2e.sh" "$build" "$work" 2>"$work/session.err" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- standard error of the session (last lines)"
  grep -v '^$' "$work/session.err" | tail -20
fi
exit "$status"
