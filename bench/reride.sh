#!/usr/bin/env bash
# RERIDE in Chromium: switching kinds and scrolling with 5,000 tags in a pack,
# a keystroke in a 20 KB rules text with 200 chips, and filtering 10,000
# records for the "@" list, each against its goal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/reride.mts"
