#!/usr/bin/env bash
# ZUZUDAVEDO in the real desktop host (its test build under Xvfb): a sculpted
# prop made through the page's own controls is one file holding its one cube,
# keys typed in its name field never edit the prop, and after a restart a
# save that the file system refuses keeps the editor open with the reason.
# Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/host-test.sh"
run_host_test tests/e2e/fabricator-host.desktop-e2e.ts 900
