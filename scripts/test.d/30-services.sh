#!/usr/bin/env bash
# The service stand-in: type check, then its contract, relay, persistence and
# load tests (Node's test runner, each server on 127.0.0.1 port 0).
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root/services"
npx --no-install tsc --noEmit -p tsconfig.json
mapfile -t tests < <(find src -name '*.test.ts' | sort)
npx --no-install tsx --test "${tests[@]}"
