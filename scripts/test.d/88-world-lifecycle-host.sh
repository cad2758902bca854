#!/usr/bin/env bash
# A map along every path between the screens in the real desktop host (its
# test build under Xvfb): another app and back, SCAENA opened and closed,
# DUDEZI closed and reopened, the campaign changed and back, a map at the
# most props it holds, and a restart; the map file stays byte for byte what
# it was. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/host-test.sh"
run_host_test tests/e2e/world-lifecycle-host.desktop-e2e.ts 600
