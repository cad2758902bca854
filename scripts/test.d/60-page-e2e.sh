#!/usr/bin/env bash
# The page's browser tests: Debian's Chromium through playwright-core against
# the page's test build (apps/saphel/dist-test; the shipped dist where a
# test says so) and the service stand-in, both on
# 127.0.0.1 with free ports. Failure screenshots and traces go to test-artifacts/e2e.
# Several files run at once: two for each processor of the stage's share of
# the machine (SAPHEL_STAGE_JOBS), as a file waits on its browser about
# half the time.
# test-stage: heavy
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root/apps/saphel"
node tests/e2e/run.mjs ${SAPHEL_STAGE_JOBS:+--jobs "$((2 * SAPHEL_STAGE_JOBS))"}
