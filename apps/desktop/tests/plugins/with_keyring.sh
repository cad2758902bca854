#!/usr/bin/env bash
# Runs a command against a Secret Service of its own: a private D-Bus session
# bus with gnome-keyring's secrets component, its login keyring unlocked with a
# throwaway password, all under temporary HOME and XDG folders.
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL
# dbus-run-session ends the bus, and with it the keyring daemon, when the
# command returns.
exec dbus-run-session -- bash -c '
  printf "%s" "saphel-test-password" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  exec "$@"' keyring "$@" 2> >(grep -v "Failed to set fd limit" >&2)
