#!/usr/bin/env bash
# RERIDE in the real desktop host (its test build under Xvfb): a pack made
# through the page's own controls is on disk and shown again after the host
# starts anew. The host keeps its session in gnome-keyring on a private
# session bus, so the second start is signed in. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/host-test.sh"
run_host_test tests/e2e/reride-host.desktop-e2e.ts 720
