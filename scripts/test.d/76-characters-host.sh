#!/usr/bin/env bash
# A persona's file round trip in the real desktop host (its test build) under
# Xvfb: created with the page's store, exported through the host's GTK "Save
# as" dialog (answered from outside with xdotool: accept, cancel, a refused
# path), deleted and imported back. Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/ts-test.sh"
cd "$root/apps/saphel"
exec xvfb-run -a -s "-screen 0 1920x1080x24" node --import "$(tsx_loader)" --test tests/e2e/characters-host.desktop-e2e.ts
