#!/usr/bin/env bash
# DOZUZADORIZ: the cost of one keystroke in a text frame of a 100-spread
# document, in Chromium against the built page (goal: at most 16 ms).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
[ -f dist/index.html ] || npm run --silent build >/dev/null
exec node --import "file://$tsx_loader" "$root/bench/layout-keystroke.mts"
