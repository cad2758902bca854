#!/usr/bin/env bash
# PDA in Chromium with the CPU slowed down 4 times: typing on the character
# sheet of a persona whose token is 2 MB, and clicking ACCRVE in the party
# tracker with five such personae, each against its goal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tsx_loader="$(cd "$root/services" && node -p 'require.resolve("tsx/esm")')"
cd "$root/apps/saphel"
exec node --import "file://$tsx_loader" "$root/bench/characters-keystroke.mts"
