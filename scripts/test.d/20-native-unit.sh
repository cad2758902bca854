#!/usr/bin/env bash
# The native unit tests (GoogleTest under CTest), as many at once as the
# stage's share of the machine (SAPHEL_STAGE_JOBS, given by scripts/test.sh).
# test-stage: heavy
set -euo pipefail
ctest --test-dir "$SAPHEL_BUILD_DIR" --output-on-failure --parallel "${SAPHEL_STAGE_JOBS:-$(nproc)}" --no-tests=error
