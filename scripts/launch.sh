#!/usr/bin/env bash
# Opens the built app (the local service stand-in is started beside it once it exists).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SAPHEL_BUILD_DIR:-$root/build}"
exec "$build/apps/desktop/tovrin-saphel"
