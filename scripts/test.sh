#!/usr/bin/env bash
# Builds everything and runs every test: set-up, build, then each stage in
# scripts/test.d. A failing stage does not stop the others; the exit status
# says whether all passed. At the end a table gives each step's time.
#   scripts/test.sh [--jobs N] [stage-filter...]
# With filters, only the stages whose name contains one of them run (set-up
# and build still do).
#
# Stages run several at once, each with its output kept until it ends and
# then printed in one piece (and kept in test-artifacts/stages/NAME.log). A
# stage therefore must share nothing with another: its own display
# (`xvfb-run -a`), a private home and session bus, free ports, temporary
# folders from mktemp, and only files of its own name under test-artifacts.
# A stage that cannot share the machine (it uses every processor itself, or
# it writes something another stage reads) says so with a line of its own:
#   # test-stage: alone
# Such stages run one at a time, after the others, with nothing beside them.
# At most --jobs stages (else SAPHEL_TEST_JOBS, else the number of
# processors, at least two) run at once.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export SAPHEL_ROOT="$root"
export SAPHEL_BUILD_DIR="${SAPHEL_BUILD_DIR:-$root/build}"

jobs="${SAPHEL_TEST_JOBS:-}"
filters=()
while (($#)); do
  case "$1" in
    --jobs) jobs="${2:-}"; shift 2 ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    *) filters+=("$1"); shift ;;
  esac
done
processors="$(nproc)"
[ -n "$jobs" ] || jobs=$((processors < 2 ? 2 : processors))
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "test: --jobs wants a whole number of at least 1, not '$jobs'"; exit 2; }

logs="$root/test-artifacts/stages"
mkdir -p "$logs"
load_average() { cut -d' ' -f1-3 /proc/loadavg; }
started_all=$SECONDS
load_at_start="$(load_average)"

# The table's rows: name, result, seconds, processor seconds.
rows=()
failures=()
passes=0

# Runs one step, its output straight through; records its row.
timed_step() {
  local name="$1"; shift
  local start=$SECONDS status=0
  echo "=== $name"
  "$@" || status=$?
  local result=ok
  ((status == 0)) || result=FAILED
  rows+=("$name|$result|$((SECONDS - start))|")
  return "$status"
}

# Runs a stage with its output into its log; its last line holds the
# processor time its processes used (user and system, in seconds).
run_stage() {
  local stage="$1" log="$2"
  (
    bash "$stage"
    status=$?
    times | tail -1 | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "@@stage-cpu %d\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
    exit "$status"
  ) >"$log" 2>&1 </dev/null
}

# Prints a stage that ended and records its row.
stage_ended() {
  local name="$1" status="$2" seconds="$3" log="$4"
  local cpu result
  cpu="$(sed -n 's/^@@stage-cpu //p' "$log" | tail -1)"
  if ((status == 0)); then
    result=passed
    passes=$((passes + 1))
  else
    result=FAILED
    failures+=("$name")
  fi
  echo "=== $name $result in $seconds s"
  grep -v '^@@stage-cpu ' "$log"
  echo "=== end of $name"
  rows+=("$name|$result|$seconds|${cpu:-}")
}

timed_step setup "$root/scripts/setup.sh" || { echo "setup failed"; exit 1; }
timed_step build "$root/scripts/build.sh" || { echo "build failed"; exit 1; }

shared=()
alone=()
for stage in "$root"/scripts/test.d/*.sh; do
  name="$(basename "$stage" .sh)"
  if ((${#filters[@]})); then
    wanted=0
    for filter in "${filters[@]}"; do [[ "$name" == *"$filter"* ]] && wanted=1; done
    ((wanted)) || continue
  fi
  if grep -qx '# test-stage: alone' "$stage"; then alone+=("$stage"); else shared+=("$stage"); fi
done

# The shared stages, up to $jobs at once, each in a process group of its
# own (job control), so that stopping the run stops them and all they started.
declare -A running_name=() running_start=()
running=0
set -m
stop_stages() {
  for pid in "${!running_name[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  exit 130
}
trap stop_stages INT TERM HUP
# Waits for one running stage to end and reports it.
reap_one() {
  local ended="" status
  wait -n -p ended
  status=$?
  [ -n "$ended" ] || return 0
  stage_ended "${running_name[$ended]}" "$status" $((SECONDS - running_start[$ended])) \
    "$logs/${running_name[$ended]}.log"
  unset "running_name[$ended]" "running_start[$ended]"
  running=$((running - 1))
}
for stage in "${shared[@]}"; do
  while ((running >= jobs)); do reap_one; done
  name="$(basename "$stage" .sh)"
  echo "=== $name started"
  run_stage "$stage" "$logs/$name.log" &
  running_name[$!]="$name"
  running_start[$!]=$SECONDS
  running=$((running + 1))
done
while ((running > 0)); do reap_one; done

# The stages that run alone, one after another.
for stage in "${alone[@]}"; do
  name="$(basename "$stage" .sh)"
  echo "=== $name started (alone)"
  start=$SECONDS
  run_stage "$stage" "$logs/$name.log" &
  pid=$!
  running_name[$pid]="$name"
  wait "$pid"
  status=$?
  unset "running_name[$pid]"
  stage_ended "$name" "$status" $((SECONDS - start)) "$logs/$name.log"
done

total=$((SECONDS - started_all))
echo
printf '%-28s %-7s %8s %9s\n' "step" "result" "time (s)" "cpu (s)"
# Set-up and build first, then the stages by name.
while IFS='|' read -r name result seconds cpu; do
  printf '%-28s %-7s %8s %9s\n' "$name" "$result" "$seconds" "$cpu"
done < <(printf '%s\n' "${rows[@]:0:2}"; printf '%s\n' "${rows[@]:2}" | sort)
printf '%-28s %-7s %8s   = %d min %02d s\n' "total" "" "$total" $((total / 60)) $((total % 60))
echo "$processors processors, up to $jobs stages at once; load average at start $load_at_start, at end $(load_average)"
stages=$((${#shared[@]} + ${#alone[@]}))
unreported=$((stages - passes - ${#failures[@]}))
((${#failures[@]})) && echo "failed stages: ${failures[*]} (logs in test-artifacts/stages)"
((unreported)) && echo "$unreported stages did not report an end: the run itself failed"
echo "stages: $passes passed, ${#failures[@]} failed, of $stages"
((passes == stages))
