#!/usr/bin/env bash
# Runs inside one X server and one private D-Bus session whose keyring has no
# login collection, so that storing a secret raises a prompt (the keyring's
# own prompter, on the virtual display) that nobody answers. The host's test
# build starts that keyring write and a file save, then closes its window:
# the save must be on disk and the process gone within the grace period it
# promises, with the keyring work abandoned.
#   run_quit_e2e.sh <build folder> <work folder>
set -uo pipefail
build="$1"; work="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
probe_bin="$build/apps/desktop/tests/e2e/tovrin-saphel-probe"
grace=10   # the host's kQuitGrace, in seconds
failed=0
note() { printf '%s %s\n' "$1" "$2"; [ "$1" = "FAIL" ] && failed=$((failed + 1)); return 0; }

save="$HOME/quit-save.txt"
marker="$HOME/prompt-shown"
json() { node -e 'process.stdout.write(JSON.stringify(process.argv[1]))' "$1"; }
sed -e "s#__SAVE_PATH__#$(json "$save")#" -e "s#__PROMPT_MARKER__#$(json "$marker")#" \
  "$here/quit_probe.js" >"$work/quit_probe.js"

gnome-keyring-daemon --components=secrets --daemonize >/dev/null

# Tells the probe, through a file in its home, once the keyring's prompter
# has taken its name on the bus: the write then waits for an answer.
(
  until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.gnome.keyring.SystemPrompter 2>/dev/null | grep -q true; do
    sleep 0.1
  done
  touch "$marker"
) &
watcher=$!
trap 'kill "$watcher" 2>/dev/null' EXIT

# Each line of the host's output with the time it arrived.
timeout 360 "$probe_bin" "$work/quit_probe.js" 2>"$work/quit.err" |
  while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done >"$work/quit.out"
status="${PIPESTATUS[0]}"
ended="$(date +%s.%N)"

sed 's/^[0-9.]* //' "$work/quit.out" | grep -E '^(ok|FAIL) ' | grep -vE '^ok   window (title|size|icon)'
grep -q '^[0-9.]* FAIL ' "$work/quit.out" && failed=$((failed + 1))
closed="$(awk '/ ok   window title/ {print $1; exit}' "$work/quit.out")"
if [ -z "$closed" ]; then
  note FAIL "the probe reported and closed the window (exit $status)"; tail -20 "$work/quit.err" | sed 's/^/    /'
else
  took="$(awk -v a="$closed" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')"
  if awk -v t="$took" -v g="$grace" 'BEGIN { exit !(t <= g + 4) }'; then
    note ok "the process ended ${took} s after its window closed (grace ${grace} s)"
  else
    note FAIL "the process ended ${took} s after its window closed (grace ${grace} s)"
  fi
  [ "$status" -eq 0 ] && note ok "exit status 0" || note FAIL "exit status $status"
fi
if grep -q "work still running ${grace} s after the window closed was abandoned" "$work/quit.err"; then
  note ok "the abandoned work is named on standard error"
else
  note FAIL "the abandoned work is named on standard error"; tail -10 "$work/quit.err" | sed 's/^/    /'
fi
[ "$(cat "$save" 2>/dev/null)" = "saved before closing" ] && note ok "the save made before closing is on disk" \
  || note FAIL "the save made before closing is on disk"
exit $((failed > 0))
