#!/usr/bin/env bash
# Builds everything and runs every test: set-up, build, then each stage in
# scripts/test.d. A failing stage does not stop the others; the exit status
# says whether all passed. At the end come the last lines of each failed
# stage's log, then a table of each step's time.
#   scripts/test.sh [--jobs N] [stage-filter...]
# With filters, only the stages whose name contains one of them run (set-up
# and build still do).
#
# Stages run side by side, each with its output kept until it ends and then
# printed in one piece (and kept in test-artifacts/stages/NAME.log). A stage
# therefore shares nothing with another: its own display (`xvfb-run -a`), a
# private home and session bus, free ports, temporary folders from mktemp,
# and only files of its own name under test-artifacts.
#
# The run has a slot for each processor not already busy when it starts (the
# processors less the load average; at least two): on a machine shared with
# other work, fewer stages run at once, so that none of them starves.
# --jobs N, or SAPHEL_TEST_JOBS, sets the number. A stage takes one slot,
# unless a line of its script says otherwise:
#   # test-stage: heavy   it runs work of its own in parallel (a test runner
#                         with workers, a compiler): it takes half the slots
#                         and finds their number in SAPHEL_STAGE_JOBS
#   # test-stage: alone   it cannot share the machine: it takes every slot
# Stages start in order (those that took longest in the last run first, then
# by name) as soon as enough slots are free.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export SAPHEL_ROOT="$root"
export SAPHEL_BUILD_DIR="${SAPHEL_BUILD_DIR:-$root/build}"

slots="${SAPHEL_TEST_JOBS:-}"
filters=()
while (($#)); do
  case "$1" in
    --jobs) slots="${2:-}"; shift 2 ;;
    --jobs=*) slots="${1#--jobs=}"; shift ;;
    *) filters+=("$1"); shift ;;
  esac
done
processors="$(nproc)"
if [ -n "$slots" ]; then
  [[ "$slots" =~ ^[1-9][0-9]*$ ]] || { echo "test: --jobs wants a whole number of at least 1, not '$slots'"; exit 2; }
else
  busy="$(cut -d' ' -f1 /proc/loadavg | cut -d. -f1)"
  slots=$((processors - busy))
fi
((slots >= 2)) || slots=2
heavy_slots=$(((slots + 1) / 2))

logs="$root/test-artifacts/stages"
mkdir -p "$logs"
# How long each stage took last time, so the longest start first; a fresh
# clone, which has no last time, takes the typical times kept beside the stages.
durations="$logs/durations.txt"
typical_durations="$root/scripts/test.d/typical-durations.txt"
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

# Runs a stage with its output into its log, and the processor time its
# processes used into LOG.times (the shell's `times`, written without a
# subshell of its own, which would count none of them).
run_stage() {
  local stage="$1" log="$2" jobs="$3"
  (
    SAPHEL_STAGE_JOBS="$jobs" bash "$stage"
    status=$?
    times >"$log.times"
    exit "$status"
  ) >"$log" 2>&1 </dev/null
}

# The processor seconds (user and system) in a LOG.times file.
processor_seconds() {
  tail -1 "$1" 2>/dev/null | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
}

# Prints a stage that ended and records its row.
stage_ended() {
  local name="$1" status="$2" seconds="$3" log="$4"
  local cpu result
  cpu="$(processor_seconds "$log.times")"
  if ((status == 0)); then
    result=passed
    passes=$((passes + 1))
  else
    result=FAILED
    failures+=("$name")
  fi
  echo "=== $name $result in $seconds s"
  cat "$log"
  echo "=== end of $name"
  rows+=("$name|$result|$seconds|${cpu:-}")
}

timed_step setup "$root/scripts/setup.sh" || { echo "setup failed"; exit 1; }
timed_step build "$root/scripts/build.sh" || { echo "build failed"; exit 1; }

# The stages to run, longest last time first, then by name: "seconds name".
queue=()
while read -r _ stage; do queue+=("$stage"); done < <(
  for stage in "$root"/scripts/test.d/*.sh; do
    name="$(basename "$stage" .sh)"
    if ((${#filters[@]})); then
      wanted=0
      for filter in "${filters[@]}"; do [[ "$name" == *"$filter"* ]] && wanted=1; done
      ((wanted)) || continue
    fi
    last="$(cat "$durations" "$typical_durations" 2>/dev/null | awk -v n="$name" '$2 == n { print $1; exit }')"
    printf '%s %s\n' "${last:-0}" "$stage"
  done | sort -k1,1nr -k2,2
)
stages=${#queue[@]}

# The slots a stage takes.
slots_of() {
  if grep -qx '# test-stage: alone' "$1"; then echo "$slots"
  elif grep -qx '# test-stage: heavy' "$1"; then echo "$heavy_slots"
  else echo 1; fi
}

# Each stage runs in a process group of its own (job control), so that
# stopping the run stops them and all they started.
declare -A running_name=() running_start=() running_slots=()
free=$slots
set -m
stop_stages() {
  for pid in "${!running_name[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  exit 130
}
trap stop_stages INT TERM HUP

# Waits for one running stage to end, reports it and frees its slots.
reap_one() {
  local ended="" status
  wait -n -p ended
  status=$?
  [ -n "$ended" ] || return 0
  stage_ended "${running_name[$ended]}" "$status" $((SECONDS - running_start[$ended])) \
    "$logs/${running_name[$ended]}.log"
  free=$((free + running_slots[$ended]))
  unset "running_name[$ended]" "running_start[$ended]" "running_slots[$ended]"
}

for stage in "${queue[@]}"; do
  name="$(basename "$stage" .sh)"
  need="$(slots_of "$stage")"
  while ((free < need)); do reap_one; done
  echo "=== $name started ($need of $slots slots)"
  run_stage "$stage" "$logs/$name.log" "$need" &
  running_name[$!]="$name"
  running_start[$!]=$SECONDS
  running_slots[$!]=$need
  free=$((free - need))
done
while ((free < slots)); do reap_one; done

# Each stage's time, for the order of the next run (stages that did not run keep theirs).
{
  for row in "${rows[@]:2}"; do
    IFS='|' read -r name _ seconds _ <<<"$row"
    printf '%s %s\n' "$seconds" "$name"
  done
  cat "$durations" 2>/dev/null || true
} | awk '!seen[$2]++' >"$durations.new" && mv "$durations.new" "$durations"

# The end of each failed stage's log again, so that a reader who sees only
# the end of the run's output still sees what failed.
for name in "${failures[@]}"; do
  echo
  echo "=== the last lines of $name"
  tail -n 80 "$logs/$name.log"
done

total=$((SECONDS - started_all))
echo
printf '%-28s %-7s %8s %9s\n' "step" "result" "time (s)" "cpu (s)"
# Set-up and build first, then the stages by name.
while IFS='|' read -r name result seconds cpu; do
  printf '%-28s %-7s %8s %9s\n' "$name" "$result" "$seconds" "$cpu"
done < <(printf '%s\n' "${rows[@]:0:2}"; printf '%s\n' "${rows[@]:2}" | sort)
printf '%-28s %-7s %8s   = %d min %02d s\n' "total" "" "$total" $((total / 60)) $((total % 60))
echo "$processors processors, $slots slots; load average at start $load_at_start, at end $(load_average)"
unreported=$((stages - passes - ${#failures[@]}))
((${#failures[@]})) && echo "failed stages: ${failures[*]} (logs in test-artifacts/stages)"
((unreported)) && echo "$unreported stages did not report an end: the run itself failed"
echo "stages: $passes passed, ${#failures[@]} failed, of $stages"
((passes == stages))
