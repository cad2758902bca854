#!/usr/bin/env bash
# The native unit tests (GoogleTest under CTest).
set -euo pipefail
ctest --test-dir "$SAPHEL_BUILD_DIR" --output-on-failure --parallel "$(nproc)" --no-tests=error
