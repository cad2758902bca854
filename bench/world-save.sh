#!/usr/bin/env bash
# The map's auto-save while sculpting maps of 100, 400 and 1024 tiles in
# Chromium: the longest page task meanwhile against its goal, with the
# page-thread cost of each step of a save beside it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/world-save.mts"
