#!/usr/bin/env bash
# The WebRTC bridge against Chromium's own RTCPeerConnection over loopback,
# each side offering in turn (apps/desktop/tests/webrtc/interop). The bridge
# gathers on 127.0.0.1 only and uses no STUN or TURN server, so the only
# pair that can connect is a loopback one.
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
build="${SAPHEL_BUILD_DIR:-$root/build}"
peer="$build/apps/desktop/tests/webrtc/webrtc_interop_peer"
[ -x "$peer" ] || { echo "missing $peer: build first"; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
  node "$root/apps/desktop/tests/webrtc/interop/interop.mjs" "$root" "$peer"
