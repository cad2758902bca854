#!/usr/bin/env bash
# PDA in the real desktop host (its test build) under Xvfb: a persona made
# through the creation wizard, a refused ".per" import, and a party with its
# momentum kept over a restart, all through the page's controls. Runs on a
# private session bus with an unlocked gnome-keyring, so the second start is
# signed in. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/host-test.sh"
run_host_test tests/e2e/pda-host.desktop-e2e.ts 900
