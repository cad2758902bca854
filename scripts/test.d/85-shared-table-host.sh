#!/usr/bin/env bash
# A shared table between two real desktop hosts (their test builds, each
# under its own Xvfb, with its own home, session bus and keyring; WebRTC
# through the native bridges, loopback only): the game master's map and
# props on the player, a player who can only view, no map shared once DUDEZI
# closes, the sketch map reaching the player whatever it shows, and every
# surface of the player saying the session ended when the game master quits.
# Pictures of both views go to test-artifacts/host. Needs the native build.
# Where the system allows it, runs in a network namespace of its own with
# only the loopback interface.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
. "$root/scripts/lib/loopback-namespace.sh"
run_in_loopback_namespace "${BASH_SOURCE[0]}" "$root"
cd "$root/apps/saphel"
[ -f dist-test/index.html ] || { echo "the built page is missing (apps/saphel/dist-test): build it first (scripts/build.sh)"; exit 1; }
source "$root/scripts/lib/ts-test.sh"
tsx="$(tsx_loader)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$root/scripts/lib/private-home.sh"
use_private_home "$work"
export XDG_STATE_HOME="$work/state"
timeout 360 node --import "$tsx" --test tests/e2e/shared-table-host.desktop-e2e.ts
