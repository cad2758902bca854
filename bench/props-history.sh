#!/usr/bin/env bash
# Heap growth of the prop editor's undo history: 50 recorded edits of a
# paper prop holding six 2 MB pictures, against its goal (at most +100 MB).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --expose-gc --import "file://$tsx_loader" "$root/bench/props-history.mts"
