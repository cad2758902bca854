#!/usr/bin/env bash
# Peer sessions on loopback (Chromium, real WebRTC, the stand-in's relay):
# host to first chat line for 1, 3 and 6 players, and chat round trips.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/sessions-chat.mts"
