#!/usr/bin/env bash
# Every app screen in the desktop host's test build at 800x600 and 1400x900:
# each control whole inside the window and none over another, with a
# picture of each in test-artifacts/host. The test starts the host on a
# keyring of its own, under one Xvfb. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
export SAPHEL_ROOT="$root"
exec xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  source "$SAPHEL_ROOT/scripts/lib/host-test.sh"
  root="$SAPHEL_ROOT"
  run_host_test tests/e2e/fit-host.desktop-e2e.ts 360'
