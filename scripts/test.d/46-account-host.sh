#!/usr/bin/env bash
# The account inside the real desktop host under Xvfb against the service
# stand-in: sign up, quit, start again with the session from the credential
# store (gnome-keyring on a private session bus), no token in the workspace or
# the store folder; the home screen's picture is kept in test-artifacts/host.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
bash "$root/apps/saphel/tests/host/account-host.sh" "${SAPHEL_BUILD_DIR:-$root/build}"
