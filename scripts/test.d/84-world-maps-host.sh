#!/usr/bin/env bash
# Map sync with the game master in the real desktop host (its test build
# under Xvfb, WebRTC through the native bridge, the map saved to the real
# disk) and a player in Chromium, through the service stand-in's relay.
# Needs the native build. Where the system allows it, runs in a network
# namespace of its own with only the loopback interface.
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
  timeout 540 node --import "$tsx" --test tests/e2e/maps-host.desktop-e2e.ts
