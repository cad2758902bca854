#!/usr/bin/env bash
# Runs a command against a Secret Service of its own: a private D-Bus session
# bus with gnome-keyring's secrets component, its login keyring unlocked with a
# throwaway password, all under temporary HOME and XDG folders. With
# SAPHEL_KEYRING_REFUSES=1 the daemon starts without any keyring and no
# display for its prompts, so every store is refused.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)/scripts/lib/private-home.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
use_private_home "$scratch"
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL
# dbus-run-session ends the bus, and with it the keyring daemon, when the
# command returns.
exec dbus-run-session -- bash -c '
  if [ "${SAPHEL_KEYRING_REFUSES:-}" = 1 ]; then
    gnome-keyring-daemon --components=secrets --daemonize >/dev/null
  else
    printf "%s" "saphel-test-password" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  fi
  exec "$@"' keyring "$@" 2> >(grep -v "Failed to set fd limit\|SystemPrompter\|cannot open display" >&2)
