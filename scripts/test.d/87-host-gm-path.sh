#!/usr/bin/env bash
# The game master's whole path in the real desktop host (its test build under
# Xvfb): campaign, map, sculpting and paint through the tool panels, a prop
# made in ZUZUDAVEDO and placed, the map renamed; after a restart the map is
# there as it was left, photographed into test-artifacts/host. Needs the
# native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/host-test.sh"
run_host_test tests/e2e/gm-path-host.desktop-e2e.ts 1080
