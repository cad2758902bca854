#!/usr/bin/env bash
# The DUDEZI tab inside the real desktop host under Xvfb: the terrain is drawn
# and a stroke with the real mouse raises it; the picture after the stroke is
# kept in test-artifacts/host. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
bash "$root/apps/saphel/tests/host/mundus-host.sh" "${SAPHEL_BUILD_DIR:-$root/build}"
