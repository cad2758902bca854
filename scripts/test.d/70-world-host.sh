#!/usr/bin/env bash
# The DUDEZI tab inside the real desktop host under Xvfb: on a new map of a
# new campaign the terrain is drawn and a stroke with the real mouse raises
# it; the pictures before and after the stroke are kept in test-artifacts/host.
# Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
bash "$root/apps/saphel/tests/host/mundus-host.sh" "${SAPHEL_BUILD_DIR:-$root/build}"
