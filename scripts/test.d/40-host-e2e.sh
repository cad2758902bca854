#!/usr/bin/env bash
# The host end to end under Xvfb: the page loads from the embedded assets,
# calls and events cross the channel, wrong keys get no answer, links stay in
# the shell plugin, the policy blocks inline script; the shipped window has
# its title and size. Runs with its own HOME and XDG folders.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
build="${SAPHEL_BUILD_DIR:-$root/build}"
source "$root/scripts/lib/private-home.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
use_private_home "$work"
mkdir -p "$work/data/applications"

# Links the shell plugin opens go to a recorder, never to a real browser.
cat >"$work/data/applications/saphel-test-opener.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test opener
Exec=sh -c 'printf "%s\\n" "\$1" >> "$work/opened.txt"' opener %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;
NoDisplay=true
DESKTOP
cat >"$work/config/mimeapps.list" <<MIME
[Default Applications]
x-scheme-handler/http=saphel-test-opener.desktop
x-scheme-handler/https=saphel-test-opener.desktop
x-scheme-handler/mailto=saphel-test-opener.desktop
x-scheme-handler/tel=saphel-test-opener.desktop
MIME

xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$root/apps/desktop/tests/e2e/run_host_e2e.sh" "$build" "$work"
