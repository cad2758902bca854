#!/usr/bin/env bash
# CODEX and DEDEZAV inside the real desktop host (its test build under Xvfb)
# against the service stand-in: a workspace pack read from disk, an official
# archive downloaded and read inside WebKit, search and links. The host keeps
# its session in gnome-keyring on a private session bus. Needs the native
# build with the page embedded (scripts/build.sh).
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/host-test.sh"
run_host_test tests/e2e/library-host.desktop-e2e.ts 540
