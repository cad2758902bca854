#!/usr/bin/env bash
# The page's unit tests (Vitest), with as many workers as the stage's share
# of the machine (SAPHEL_STAGE_JOBS, given by scripts/test.sh).
# test-stage: heavy
set -euo pipefail
cd "$SAPHEL_ROOT/apps/saphel"
npx vitest run --passWithNoTests ${SAPHEL_STAGE_JOBS:+--maxWorkers="$SAPHEL_STAGE_JOBS"}
