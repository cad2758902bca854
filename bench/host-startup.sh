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
