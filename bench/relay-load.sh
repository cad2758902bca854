#!/usr/bin/env bash
# Relay throughput of the service stand-in: signalling messages per second
# through one process on loopback, with the ratio to a bare WebSocket echo;
# then what hostile clients cost the others: the health check's answer time
# under a flood of code requests, and peak memory while a peer reads nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/services"
npx --no-install tsx src/load/relayBench.ts
echo
npx --no-install tsx src/load/hostileBench.ts
