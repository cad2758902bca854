#!/usr/bin/env bash
# Peer sessions between the real desktop host (its test build under Xvfb,
# WebRTC through the native bridge, loopback only) and Chromium, through the
# service stand-in's relay: each side hosting in turn, chat, large messages,
# leaving and ending. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root/apps/saphel"
tsx="$(node -e 'console.log(require("node:url").pathToFileURL(require.resolve("tsx/esm", { paths: [process.argv[1]] })).href)' "$root/services")"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" \
  timeout 150 node --import "$tsx" --test tests/e2e/sessions-host.spec.ts
