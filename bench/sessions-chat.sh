#!/usr/bin/env bash
# Peer sessions on loopback (Chromium, real WebRTC, the stand-in's relay):
# host to first chat line for 1, 3 and 6 players, and chat round trips.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exec node "$root/bench/sessions-chat.mjs"
