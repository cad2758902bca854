#!/usr/bin/env bash
# The workspace's browser back-end in Chromium (playwright-core, Debian's chromium).
# The test shares the browser tests' TypeScript harness, loaded through the
# service stand-in's tsx.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
node --import "$tsx_loader" --test tests/e2e/workspace.spec.mjs
