#!/usr/bin/env bash
# Map files and map sync: serialising and listing 100-tile maps, sending one
# to 1, 4 and 8 players and a 1024-tile map to 4 over loopback WebRTC, and the
# solids of 100 copies of one prop and of 1000 distinct props after a load.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$root/bench/lib/stylesheets.mjs" --import "file://$tsx_loader" "$root/bench/world-maps.mts" "$@"
