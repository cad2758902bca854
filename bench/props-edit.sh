#!/usr/bin/env bash
# The prop editor's response to an edit: from moving a primitive to the
# rebuilt solid (medium resolution, 32 cells) drawn on screen, and the longest
# main-thread task meanwhile, in Chromium with software WebGL.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/props-edit.mts"
