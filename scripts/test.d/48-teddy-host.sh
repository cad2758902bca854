#!/usr/bin/env bash
# The sketch-inflation module inside the real desktop host (its test build)
# under Xvfb: loaded from the embedded assets under the host's policy, and
# building a mesh. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/ts-test.sh"
cd "$root/apps/saphel"
node --import "$(tsx_loader)" --test tests/e2e/teddy-host.desktop-e2e.ts
