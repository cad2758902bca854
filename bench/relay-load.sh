#!/usr/bin/env bash
# Relay throughput of the service stand-in: signalling messages per second
# through one process on loopback, with the ratio to a bare WebSocket echo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/services"
exec npx --no-install tsx src/load/relayBench.ts
