#!/usr/bin/env bash
# Prop editing in the real desktop host (its test build) under Xvfb: the
# page's prop editor store saves, renames, duplicates and deletes props
# through the host's file plugin, refuses a web address as a picture, decodes
# a picture under the host's policy, and passes on a save the host refuses.
# Needs the native build.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib/ts-test.sh"
cd "$root/apps/saphel"
node --import "$(tsx_loader)" --test tests/e2e/props-editing-host.desktop-e2e.ts
