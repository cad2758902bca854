#!/usr/bin/env bash
# A prop edited in place on the map, in Chromium with software WebGL: shader
# programs compiled while the focus effect draws 100 frames, and, with the
# CPU slowed down 4 times, the page thread's work per key typed into the
# prop's name and into a part's position, each against its goal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/world-editing.mts"
