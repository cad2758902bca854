#!/usr/bin/env bash
# The page inside the real desktop host (its test build) under one Xvfb, each
# launch on a private session bus with a keyring of its own: the real folder
# picker refusing a folder outside the home folder, long campaign names saved
# and found again after a restart, failed saves and deletes told, signing up
# while the keyring refuses or its prompt waits, and the window at 800x600 and
# 1400x900 with every app open (pictures in test-artifacts/host). Needs the
# native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/ts-test.sh"
cd "$root/apps/saphel"
tsx="$(tsx_loader)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$root/scripts/lib/private-home.sh"
use_private_home "$work"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
timeout 1200 xvfb-run -a -s "-screen 0 1920x1080x24" \
  node --import "$tsx" --test tests/e2e/page-host.desktop-e2e.ts 2> >(grep -v "Failed to set fd limit" >&2)
