#!/usr/bin/env bash
# The shared sketch map on loopback (Chromium, real WebRTC, the stand-in's
# relay): strokes at 120 moves per second for 10 s to 4 players.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/sketch-map.mts"
