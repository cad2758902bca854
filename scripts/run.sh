#!/usr/bin/env bash
# Builds everything, installs the desktop entry and icon for this user (so the
# app shows in the desktop's launcher), and opens the app.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
"$root/scripts/install-desktop-entry.sh"
exec "$root/scripts/launch.sh"
