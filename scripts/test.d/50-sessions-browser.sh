#!/usr/bin/env bash
# Peer sessions and TABERNA chat in Chromium (playwright-core, Debian's
# chromium) with real WebRTC on loopback, against the stand-in's relay.
set -euo pipefail
cd "$SAPHEL_ROOT/apps/saphel"
node --test --test-concurrency=1 tests/e2e/sessions.spec.mjs
