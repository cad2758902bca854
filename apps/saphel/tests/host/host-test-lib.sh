# Sourced by the real-host test scripts beside it (after private-home.sh and
# use_private_home): the service stand-in on a free loopback port, and the
# host's store folder with a workspace chosen, as an earlier run left it.

# Starts the stand-in, sets service_pid and api_base; the caller stops it.
start_stand_in() {
  local out="$1/service.out"
  (cd "$root/services" && exec node --import tsx src/main.ts --port 0 >"$out" 2>&1) &
  service_pid=$!
  for _ in $(seq 100); do grep -q "listening on" "$out" 2>/dev/null && break; sleep 0.1; done
  api_base="$(sed -n 's/.*listening on \(http[^ ]*\).*/\1/p' "$out" | head -1)"
  [ -n "$api_base" ] || { echo "the service stand-in did not start"; cat "$out"; exit 1; }
}

# Makes the store folder (sets store) with "settings.json" naming $HOME/workspace.
prepare_store() {
  store="$XDG_DATA_HOME/com.halvedrin.tovrinsaphel"
  mkdir -p "$store" "$HOME/workspace"
  printf '{"settings": {"workspacePath": "%s"}}' "$HOME/workspace" >"$store/settings.json"
}
