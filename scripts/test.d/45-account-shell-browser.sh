#!/usr/bin/env bash
# The account, the shell and the floating panels in Chromium (playwright-core,
# Debian's chromium) against the service stand-in on loopback.
set -euo pipefail
cd "$SAPHEL_ROOT/apps/saphel"
node --test --test-concurrency=1 tests/e2e/account.spec.mjs tests/e2e/shell.spec.mjs tests/e2e/panels.spec.mjs
