#!/usr/bin/env bash
# Hand-offs in the real desktop host (its test build) under Xvfb: a token
# made in ZUZUDAVEDO for one persona ends in that persona's file whichever
# sheet is open, the prop panel is left clean, and a sketched prop opened
# straight after a restart shows its solid. Runs on a private session bus
# with an unlocked gnome-keyring, so the second start is signed in. Needs
# the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/host-test.sh"
run_host_test tests/e2e/handoff-host.desktop-e2e.ts 900
