# Sourced by test stages whose peers must reach nothing but 127.0.0.1:
# `run_in_loopback_namespace SCRIPT ROOT` re-runs SCRIPT in a network
# namespace of its own with only the loopback interface, where the system
# allows it; elsewhere (or once inside) it returns and the script goes on.
run_in_loopback_namespace() {
  local script="$1" root="$2"
  if [ -z "${SAPHEL_LOOPBACK_NAMESPACE:-}" ] && command -v unshare >/dev/null && command -v ip >/dev/null &&
    unshare -rn ip link set lo up 2>/dev/null; then
    export SAPHEL_LOOPBACK_NAMESPACE=1 SAPHEL_ROOT="$root"
    exec unshare -rn bash -c 'ip link set lo up && exec bash "$0"' "$script"
  fi
}
