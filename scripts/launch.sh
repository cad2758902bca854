#!/usr/bin/env bash
# Opens the built app (the local service stand-in is started beside it once it exists).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SAPHEL_BUILD_DIR:-$root/build}"
host="$build/apps/desktop/tovrin-saphel"
if [ ! -x "$host" ]; then
  echo "the host is not built yet: run scripts/build.sh first" >&2
  exit 1
fi
exec "$host"
