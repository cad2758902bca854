#!/usr/bin/env bash
# The workspace's browser back-end in Chromium (playwright-core, Debian's chromium).
set -euo pipefail
cd "$SAPHEL_ROOT/apps/saphel"
node --test tests/e2e/workspace.spec.mjs
