#!/usr/bin/env bash
# Prop mesh building and prop files against their goals: worker meshing at 32
# and 64 cells with 10 brushes and the longest main-thread task meanwhile
# (Chromium), a boolean of an inflated shape with a box on the page thread
# (Chromium), and saving one prop beside 200 props of 1 MB (desktop host).
# Needs the built page's inflation module and the native build (scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/props-mesh.mts"
