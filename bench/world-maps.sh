#!/usr/bin/env bash
# Map files and map sync: serialising and listing 100-tile maps, sending one
# to 1 and 4 players over loopback WebRTC, and the solids of 100 props after a load.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/world-maps.mts"
