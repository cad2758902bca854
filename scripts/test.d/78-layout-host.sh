#!/usr/bin/env bash
# DOZUZADORIZ's layouts live only in memory: inside the real desktop host
# (its test build) under Xvfb, closing the window with a layout asks the page
# first, and without one closes at once. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/ts-test.sh"
cd "$root/apps/saphel"
node --import "$(tsx_loader)" --test tests/e2e/layout-host.desktop-e2e.ts
