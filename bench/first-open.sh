#!/usr/bin/env bash
# The first opening of DUDEZI and of PDA in the app, in Chromium with the CPU
# slowed down 4 times: from the click on the home screen to the app's name and
# "Loading…", to its screen, and for DUDEZI to the first frame of its 3D view,
# each against its goal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/first-open.mts"
