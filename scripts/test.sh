#!/usr/bin/env bash
# Builds everything and runs every test: each stage in scripts/test.d, in
# order. A failing stage does not stop the others; the exit status says
# whether all passed.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export SAPHEL_ROOT="$root"
export SAPHEL_BUILD_DIR="${SAPHEL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh" || { echo "setup failed"; exit 1; }
"$root/scripts/build.sh" || { echo "build failed"; exit 1; }

passed=0; failed=0; failures=()
for stage in "$root"/scripts/test.d/*.sh; do
  name="$(basename "$stage" .sh)"
  echo "=== $name"
  start=$SECONDS
  if bash "$stage"; then
    passed=$((passed + 1)); echo "=== $name passed in $((SECONDS - start)) s"
  else
    failed=$((failed + 1)); failures+=("$name"); echo "=== $name FAILED in $((SECONDS - start)) s"
  fi
done
((failed)) && echo "failed stages: ${failures[*]}"
echo "stages: $passed passed, $failed failed"
exit $((failed > 0))
