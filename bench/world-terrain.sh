#!/usr/bin/env bash
# The world terrain's computations on 5×5 and 10×10 tiles, without rendering:
# one brush application, one liquid step over 25 wet tiles, the grid's
# re-drape, the water surface rebuild, and the heap after 50 strokes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --expose-gc --import "file://$tsx_loader" "$root/bench/world-terrain.mts"
