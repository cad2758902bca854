# Sourced by the test stages that drive the desktop host from a TypeScript
# test: `run_host_test TEST_FILE [SECONDS]` runs the test with Node's test
# runner (TypeScript through the stand-in's tsx) from apps/saphel, in a private
# home, on a session bus of its own with an unlocked gnome-keyring that only
# the host is given (SAPHEL_HOST_BUS). The bus daemon's chatter goes to a
# file; the test's own errors still reach the error output.
run_host_test() {
  local test_file="$1" seconds="${2:-360}"
  cd "$root/apps/saphel"
  [ -f dist/index.html ] || { echo "the built page is missing (apps/saphel/dist): build it first (scripts/build.sh)"; return 1; }
  local tsx work
  source "$root/scripts/lib/ts-test.sh"
  tsx="$(tsx_loader)"
  work="$(mktemp -d)"
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  source "$root/scripts/lib/private-home.sh"
  use_private_home "$work"
  export XDG_STATE_HOME="$work/state" TSX_LOADER="$tsx" HOST_TEST_FILE="$test_file"
  exec 3>&2
  timeout "$seconds" dbus-run-session -- bash -c '
    printf "saphel-test" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1
    # Only the host uses this bus: Chromium gets none.
    export SAPHEL_HOST_BUS="$DBUS_SESSION_BUS_ADDRESS"
    unset DBUS_SESSION_BUS_ADDRESS
    exec node --import "$TSX_LOADER" --test "$HOST_TEST_FILE" 2>&3' 2>"$work/bus.log"
}
