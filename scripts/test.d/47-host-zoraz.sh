#!/usr/bin/env bash
# ZORAZ between the real desktop host (its test build under Xvfb, WebRTC
# through the native bridge, loopback only) and a Chromium player on the
# built page: the desktop signs up, hosts a campaign and shows the code, the
# player joins through the join dialog, both chat in TABERNA, then leave and
# stop. The host keeps its session in gnome-keyring on a private session bus.
# Needs the native build. Where the system allows it, runs in a network
# namespace of its own with only the loopback interface.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
. "$root/scripts/lib/loopback-namespace.sh"
run_in_loopback_namespace "${BASH_SOURCE[0]}" "$root"
source "$root/scripts/lib/host-test.sh"
run_host_test tests/e2e/zoraz-host.desktop-e2e.ts 360
