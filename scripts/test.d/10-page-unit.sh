#!/usr/bin/env bash
# The page's unit tests (Vitest).
set -euo pipefail
cd "$SAPHEL_ROOT/apps/saphel"
npx vitest run --passWithNoTests
