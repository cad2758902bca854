#!/usr/bin/env bash
# The workspace's host back-end inside the real desktop host (its test build)
# under Xvfb, on a workspace folder in a temporary home. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/ts-test.sh"
cd "$root/apps/saphel"
node --import "$(tsx_loader)" --test tests/e2e/workspace-host.desktop-e2e.ts
