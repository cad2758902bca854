#!/usr/bin/env bash
# DOZUZADORIZ's layouts live only in memory: inside the real desktop host
# (its test build) under Xvfb, closing the window with a layout asks the page
# first, and without one closes at once. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root/apps/saphel"
node --test tests/e2e/layout-host.spec.mjs
