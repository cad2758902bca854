#!/usr/bin/env bash
# Benchmarks of the desktop host, run in the real host under Xvfb (test build
# of the host with a timing page script):
#   - start to page loaded: from the process's entry to the page's load event,
#     first (cold) launch and the median of the following launches;
#   - invoke round trip: median and p99 over 1,000 calls each, for a call
#     answered on the main thread, one run on the asynchronous runtime and one
#     of the event module;
#   - memory at start: the shipped executable, its page loaded and left idle
#     for 10 s before anyone signs in, with no app open, as the proportional
#     set size (PSS) of its three processes (host, web process, network
#     process). This is the floor, not the working figure: the 300 MB goal
#     is for a signed-in game master with every app opened once, a 100-tile
#     map with 100 distinct props and a player joined, which this start-up
#     figure says nothing about, so it is printed without that goal.
#   - start to the first screen a user can act on, on the frame that shows
#     it: the sign-in screen of a fresh install (no workspace chosen), and the
#     home screen of a launch with a remembered session (the credential store
#     on a private session bus, the service stand-in answering), each against
#     its goal of 1.5 s on a quiet machine, printed with the machine's load.
# Usage: bench/host-startup.sh [launches]   (build first: scripts/build.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SAPHEL_BUILD_DIR:-$root/build}"
probe="$build/apps/desktop/tests/e2e/tovrin-saphel-probe"
launches="${1:-6}"
[ -x "$probe" ] || { echo "missing $probe: run scripts/build.sh first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$root/scripts/lib/private-home.sh"
use_private_home "$work"

host="$build/apps/desktop/tovrin-saphel"
cat >"$work/run.sh" <<RUN
set -euo pipefail
for i in \$(seq 1 $launches); do
  "$probe" "$root/bench/host-invoke.js" 2>/dev/null > "$work/launch-\$i.txt"
done
# Idle memory of the shipped executable: PSS (kB) of every process under it.
"$host" >/dev/null 2>&1 &
pid=\$!
timeout 60 xdotool search --sync --onlyvisible --name '^TOVRIN;SAPHEL\$' >/dev/null
sleep 10
tree() { echo "\$1"; for c in \$(cat /proc/\$1/task/*/children 2>/dev/null); do tree "\$c"; done; }
for p in \$(tree \$pid); do
  printf '%s %s\\n' "\$(cat /proc/\$p/comm)" "\$(awk '/^Pss:/{print \$2}' /proc/\$p/smaps_rollup)"
done > "$work/pss.txt"
kill -TERM \$pid; wait \$pid || true
RUN
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/run.sh"

# Start to the first usable screen: fresh, then with a remembered session.
source "$root/apps/saphel/tests/host/host-test-lib.sh"
service_pid=""
trap '[ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_stand_in "$work"
screens() {
  printf '{"phase": "%s", "apiBase": "%s", "name": "Bench Tester", "email": "bench-%s@example.test", "password": "correct horse"}' \
    "$1" "$api_base" "$$"
}
for phase in fresh signup remembered; do
  sed "s|__SETTINGS__|$(screens "$phase")|" "$root/bench/host-startup/screens.js" >"$work/$phase.js"
done
cat >"$work/screens.sh" <<SCREENS
set -uo pipefail
printf 'saphel-test' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1
store="\$XDG_DATA_HOME/com.halvedrin.tovrinsaphel"
for i in \$(seq 1 $launches); do
  # A first launch each time: no settings, no page data.
  rm -rf "\$store" "\$XDG_CACHE_HOME/com.halvedrin.tovrinsaphel"
  timeout 90 "$probe" "$work/fresh.js" 2>/dev/null | grep -E '^(mark|FAIL)' >> "$work/fresh.txt"
done
rm -rf "\$store"
mkdir -p "\$store" "\$HOME/workspace"
printf '{"settings": {"workspacePath": "%s"}}' "\$HOME/workspace" >"\$store/settings.json"
timeout 90 "$probe" "$work/signup.js" 2>/dev/null | grep -E '^FAIL' >> "$work/remembered.txt"
for i in \$(seq 1 $launches); do
  timeout 90 "$probe" "$work/remembered.js" 2>/dev/null | grep -E '^(mark|FAIL)' >> "$work/remembered.txt"
done
SCREENS
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash "$work/screens.sh"
read -r load1 load5 load15 _ < /proc/loadavg

loaded=()
for i in $(seq 1 "$launches"); do
  loaded+=("$(awk '/^loaded /{print $2}' "$work/launch-$i.txt")")
done
echo "host benchmark ($launches launches, fresh HOME)"
printf '%-46s %10s ms\n' "start to page loaded, first launch" "${loaded[0]}"
if [ "$launches" -gt 1 ]; then
  median="$(printf '%s\n' "${loaded[@]:1}" | sort -n | awk '{a[NR]=$1} END{print (NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2}')"
  printf '%-46s %10s ms\n' "start to page loaded, median of later launches" "$median"
fi
grep '^invoke ' "$work/launch-$launches.txt"
awk '
  $1 == "main" || $1 ~ /^tovrin/ { host += $2 }
  $1 ~ /^WebKitWebProces/ { web += $2 }
  $1 ~ /^WebKitNetworkPr/ { net += $2 }
  { all += $2 }
  END {
    total = (host + web + net) / 1024
    printf "%-58s %10.1f MB\n", "PSS at start (before sign-in, no app open), host process", host / 1024
    printf "%-58s %10.1f MB\n", "PSS at start (before sign-in, no app open), web process", web / 1024
    printf "%-58s %10.1f MB\n", "PSS at start (before sign-in, no app open), network", net / 1024
    printf "%-58s %10.1f MB   (a floor; the 300 MB goal is for a working session)\n", "PSS at start, the three together", total
    printf "%-58s %10.1f MB\n", "PSS at start, with the sandbox helpers", all / 1024
  }' "$work/pss.txt"

echo "start to the first screen a user can act on (load average $load1 $load5 $load15 on $(nproc) cores; goal for a quiet machine)"
for what in "fresh usable-sign-in the sign-in screen of a fresh install" \
            "remembered signed-in-home the home screen with a remembered session"; do
  set -- $what
  file="$work/$1.txt"; mark="$2"; shift 2
  touch "$file"
  grep '^FAIL' "$file" | sed 's/^/  /' || true
  times="$(awk -v mark="$mark" '$1 == "mark" && $2 == mark { print $3 }' "$file")"
  if [ -z "$times" ]; then
    printf '  %-58s no figure (see the FAIL lines)\n' "$*"
    continue
  fi
  first="$(head -1 <<<"$times")"
  count="$(wc -l <<<"$times")"
  median="$(sort -n <<<"$times" | awk '{a[NR]=$1} END{print (NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2}')"
  met="$(awk -v m="$median" 'BEGIN{print (m <= 1500) ? "met" : "NOT MET"}')"
  printf '  %-58s first %7.0f ms   median of %d %7.0f ms   goal <= 1500 ms: %s\n' "$*" "$first" "$count" "$median" "$met"
done
