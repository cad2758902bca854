#!/usr/bin/env bash
# The prop mesh building inside the real desktop host (its test build) under
# Xvfb: its entry and mesh worker loaded from the embedded assets under the
# host's policy, meshing a cube minus a sphere. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/ts-test.sh"
cd "$root/apps/saphel"
node --import "$(tsx_loader)" --test tests/e2e/props-host.desktop-e2e.ts
