# Sourced by test and benchmark scripts that start the desktop host or its
# helpers: `use_private_home DIR` points HOME and the XDG data, config, cache
# and runtime folders of this shell (and everything it starts) at new folders
# under DIR, so nothing touches the user's own. The runtime folder is private
# to the user, as the session bus and the keyring require.
use_private_home() {
  local base="$1"
  export HOME="$base/home" XDG_DATA_HOME="$base/data" XDG_CONFIG_HOME="$base/config" \
    XDG_CACHE_HOME="$base/cache" XDG_RUNTIME_DIR="$base/runtime"
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}
