#!/usr/bin/env bash
# A hostile workspace in the real desktop host (its test build) under Xvfb: a
# 50 MB character file, a tag file that is no record, a campaign file cut
# short, the leftover of an interrupted map save and a pack folder linked to
# one outside the workspace. The app starts, names each bad file where it is
# listed, switches tabs quickly, removes the stale leftover, never follows
# the link and changes no other file. Runs on a private session bus with an
# unlocked gnome-keyring. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/host-test.sh"
run_host_test tests/e2e/hostile-workspace-host.desktop-e2e.ts 300
