#!/usr/bin/env bash
# The sketch-inflation module inside the real desktop host (its test build)
# under Xvfb: loaded from the embedded assets under the host's policy, and
# building a mesh. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root/apps/saphel"
node --test tests/e2e/teddy-host.spec.mjs
