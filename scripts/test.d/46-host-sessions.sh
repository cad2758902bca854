#!/usr/bin/env bash
# Peer sessions between the real desktop host (its test build under Xvfb,
# WebRTC through the native bridge, loopback only) and Chromium, through the
# service stand-in's relay: each side hosting in turn, chat, large messages,
# leaving, ending and reloading; then two desktop hosts in one session.
# Needs the native build. Where the system allows it, runs
# in a network namespace of its own with only the loopback interface, so no
# peer can reach anything but 127.0.0.1.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
. "$root/scripts/lib/loopback-namespace.sh"
run_in_loopback_namespace "${BASH_SOURCE[0]}" "$root"
cd "$root/apps/saphel"
source "$root/scripts/lib/ts-test.sh"
tsx="$(tsx_loader)"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" \
  timeout 450 node --import "$tsx" --test tests/e2e/sessions-host.desktop-e2e.ts
