#!/usr/bin/env bash
# Opens the built app, with the local service stand-in started beside it
# (scripts/service.sh) and stopped when the app closes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SAPHEL_BUILD_DIR:-$root/build}"
host="$build/apps/desktop/tovrin-saphel"
if [ ! -x "$host" ]; then
  echo "the host is not built yet: run scripts/build.sh first" >&2
  exit 1
fi
service=0
"$root/scripts/service.sh" start || service=$?
case "$service" in
  0) trap '"$root/scripts/service.sh" stop' EXIT ;;
  10) ;; # one was already running; leave it be
  *) echo "[launch] the service stand-in is not running; the app starts offline" >&2 ;;
esac
"$host"
