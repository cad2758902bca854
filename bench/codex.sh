#!/usr/bin/env bash
# CODEX: reading a 5 MB official archive of 2,000 entries (goal ≤ 500 ms) and
# a search keystroke over 10,000 items (goal ≤ 30 ms to the updated list),
# in Debian's Chromium on the app's own code, printed against their goals.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
node --import "file://$tsx_loader" tests/bench/codex-bench.ts
