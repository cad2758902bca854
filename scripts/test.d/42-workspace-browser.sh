#!/usr/bin/env bash
# The workspace's browser back-end in Chromium (playwright-core, Debian's chromium).
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root/apps/saphel"
node --test tests/e2e/workspace.spec.mjs
