#!/usr/bin/env bash
# CODEX and DEDEZAV inside the real desktop host (its test build under Xvfb)
# against the service stand-in: a workspace pack read from disk, an official
# archive downloaded and read inside WebKit, search and links. The host keeps
# its session in gnome-keyring on a private session bus. Needs the native
# build with the page embedded (scripts/build.sh).
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root/apps/saphel"
tsx="$(node -e 'console.log(require("node:url").pathToFileURL(require.resolve("tsx/esm", { paths: [process.argv[1]] })).href)' "$root/services")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$root/scripts/lib/private-home.sh"
use_private_home "$work"
export TSX_LOADER="$tsx"
exec 3>&2
timeout 180 dbus-run-session -- bash -c '
  printf "saphel-test" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1
  exec node --import "$TSX_LOADER" --test tests/e2e/library-host.desktop-e2e.ts 2>&3' 2>"$work/bus.log"
