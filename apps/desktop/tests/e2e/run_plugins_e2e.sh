#!/usr/bin/env bash
# The plugins as the page reaches them inside the real host: runs inside one
# private D-Bus session (with an unlocked keyring) and one X server. Each
# scenario is a page script of apps/saphel/tests/host-plugins, bundled and
# handed to the probe build; what only the outside can see (files that must
# not exist, bytes on disk, secrets in clear) is checked here.
#   run_plugins_e2e.sh <build folder> <work folder>
set -uo pipefail
build="$1"; work="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scenarios="$here/../../../saphel/tests/host-plugins"
probe_bin="$build/apps/desktop/tests/e2e/tovrin-saphel-probe"
home="$HOME"; outside="$work/outside"
store_folder="$XDG_DATA_HOME/com.halvedrin.tovrinsaphel"
token="probe-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
failed=0
note() { printf '%s %s\n' "$1" "$2"; [ "$1" = "FAIL" ] && failed=$((failed + 1)); return 0; }
expect() { if eval "$2"; then note ok "$1"; else note FAIL "$1"; fi; }

# Bundles a scenario with its settings and runs it in the probe build; the
# probe's own lines go to the log, its failures count here.
scenario() {
  local label="$1" entry="$2" settings="$3"
  local script="$work/$label.js" out="$work/$label.out"
  echo "--- $label"
  if ! node "$scenarios/bundle.mjs" "$scenarios/$entry" "$script" "$settings"; then
    note FAIL "$label: bundle the scenario"; return
  fi
  timeout 360 "$probe_bin" "$script" "$work/offline.js" >"$out" 2>>"$work/$label.err" &
  local pid=$!
  # A scenario may need a hand from outside while it runs (answering a dialog).
  [ -n "${while_running:-}" ] && $while_running
  wait "$pid"
  local status=$?
  grep -E '^(ok|FAIL) |^probe-ids ' "$out" | grep -vE '^ok   window (title|size|icon)'
  # Every run of the probe (a restart runs it twice) ends with "N failed".
  if [ "$status" -ne 0 ] || ! grep -q '^0 failed$' "$out" || grep -qE '^([1-9][0-9]* failed|FAIL )' "$out"; then
    note FAIL "$label: probe build (exit $status)"; tail -15 "$work/$label.err" | sed 's/^/    /'
  fi
}

# The page is pointed at a port where no service listens (found free, then
# closed), so that no scenario depends on a service someone runs on the
# build's own address: the page starts offline every time.
closed_port="$(node -e 'const s = require("net").createServer(); s.listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })')"
printf 'window.__SAPHEL_API_BASE__ = "http://127.0.0.1:%s/api";\n' "$closed_port" >"$work/offline.js"

json() { node -e 'process.stdout.write(JSON.stringify(Object.fromEntries(process.argv.slice(1).map((a) => a.split(/=(.*)/s).slice(0, 2)))))' -- "$@"; }

# Files the refused calls aim at; every one must be as it was afterwards.
mkdir -p "$home/.ssh" "$outside"
printf 'not a real key' >"$home/.ssh/id_ed25519"
printf 'keep' >"$outside/keep.txt"
printf 'keep' >"$home/keep-home.txt"
ln -s "$outside" "$home/link-out"
tmp_file="$(mktemp -u /tmp/saphel-probe-XXXXXXXX.txt)"
sums_before="$(cd "$work" && find outside home/.ssh -type f -exec sha256sum {} + | sort)"

scenario plugins plugins.probe.ts "$(json home="$home" outside="$outside" tmpFile="$tmp_file" storeFolder="$store_folder")"
for f in "$outside/escaped.txt" "$outside/dotdot.txt" "$outside/moved.txt" "$outside/made" "$outside/through-link.txt" \
         "$tmp_file" "$home/.ssh/x" "$home/.ssh/new" "$home/.npmrc" "$home/.config/chromium" "$home/copied-key" "$home/relative" "$home/nul"; do
  expect "outside the host: nothing at ${f/#$work/…}" "[ ! -e '$f' ] && [ ! -L '$f' ]"
done
expect "outside the host: the files beyond the scope are unchanged" \
  '[ "$(cd "$work" && find outside home/.ssh -type f -exec sha256sum {} + | sort)" = "$sums_before" ]'
expect "outside the host: the file kept in home was not moved" "[ -f '$home/keep-home.txt' ]"

mkdir -p "$store_folder"
printf '{ "settings": { "theme": "light", ' >"$store_folder/corrupt.json"
corrupt_sum="$(sha256sum <"$store_folder/corrupt.json")"
scenario bad-input badInput.probe.ts "$(json home="$home" storeFolder="$store_folder")"

expect "outside the host: the store file that is not JSON is unchanged" '[ "$(sha256sum <"$store_folder/corrupt.json")" = "$corrupt_sum" ]'

# The workspace folder is named by the settings, as after the folder picker.
name_workspace() {
  node -e 'require("fs").writeFileSync(process.argv[1], JSON.stringify({ settings: { workspacePath: process.argv[2] } }, null, 2))' \
    -- "$store_folder/settings.json" "$1"
}
workspace="$home/Tovrin Workspace"
name_workspace "$workspace"
scenario workspace-create workspace.probe.ts "$(json phase=create workspace="$workspace")"
ids="$(sed -n 's/^probe-ids //p' "$work/workspace-create.out")"
if [ -n "$ids" ]; then
  node "$here/check_workspace_files.mjs" "$workspace" "$ids" || failed=$((failed + 1))
else
  note FAIL "workspace-create reported the files it made"
fi
scenario workspace-reopen workspace.probe.ts "$(json phase=reopen workspace="$workspace")"

# The real folder picker: it opens with its title over the window, and
# cancelling it stores nothing and opens nothing.
cancel_picker() {
  local wid
  wid="$(timeout 90 xdotool search --sync --name '^Select Workspace Folder$' 2>/dev/null | head -1)"
  expect "the folder picker \"Select Workspace Folder\" opened" '[ -n "$wid" ]'
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid" key Escape
}
settings_before="$(sha256sum <"$store_folder/settings.json")"
while_running=cancel_picker scenario workspace-picker-cancelled workspace.probe.ts "$(json phase=cancel-picker workspace="$workspace")"
expect "outside the host: a cancelled picker left the settings file as it was" \
  '[ "$(sha256sum <"$store_folder/settings.json")" = "$settings_before" ]'

# The real folder picker opens in the home folder, where its Select takes
# that folder at once (on "Recent" it would take nothing).
select_at_once() {
  local wid
  wid="$(timeout 30 xdotool search --sync --name '^Select Workspace Folder$' 2>/dev/null | head -1)"
  expect "the folder picker opened to be answered" '[ -n "$wid" ]'
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid" key alt+s
}
while_running=select_at_once scenario workspace-picker-home workspace.probe.ts "$(json phase=pick-home workspace="$workspace" home="$home")"

# The page restarts the host: one process, started again in place.
scenario restart restart.probe.ts '{}'
expect "restart: the probe ran twice, restarting once" \
  '[ "$(grep -c "^restarting$" "$work/restart.out")" = 1 ] && [ "$(grep -c "^loaded " "$work/restart.out")" = 2 ]'
expect "restart: the second run saw the first run's store" 'grep -q "^ok   the host came back after the restart" "$work/restart.out"'

# Settings that name a folder outside the home folder (edited by hand, or
# from another machine): the page may read nothing there and make nothing.
name_workspace "$outside/Stray Workspace"
scenario workspace-outside-home workspace.probe.ts "$(json phase=outside-home workspace="$outside/Stray Workspace")"
expect "outside the host: nothing was made outside the home folder" '[ ! -e "$outside/Stray Workspace" ]'
name_workspace "$workspace"

# The session vault over restarts, first with the keyring of this D-Bus session.
# Every file of the run but the scenario scripts (which carry the token) and
# the encrypted keyring: the store folder, the web view's storage and caches,
# and everything the host and the page wrote to standard output and error.
no_secret_in_files() {
  local hits
  hits="$(grep -rlaF "$token" "$work" --exclude='*.js' 2>/dev/null | grep -v "/keyrings/")"
  expect "$1" '[ -z "$hits" ]'
  [ -n "$hits" ] && printf '    %s\n' $hits
  return 0
}
scenario vault-write vault.probe.ts "$(json phase=write token="$token")"
no_secret_in_files "vault: the record is in no file outside the keyring"
expect "vault: the keyring file was written" '[ -n "$(find "$XDG_DATA_HOME/keyrings" -name "*.keyring" -newer "$work/plugins.js" 2>/dev/null)" ]'
# The page itself at start: the settings file and the stored session.
scenario page-start page.probe.ts "$(json workspace="$workspace" userName="Ærwyn Probe")"
scenario vault-read vault.probe.ts "$(json phase=read token="$token")"
scenario vault-gone vault.probe.ts "$(json phase=gone token="$token")"
scenario vault-seed-legacy vault.probe.ts "$(json phase=seed-legacy token="$token")"
scenario vault-migrated vault.probe.ts "$(json phase=migrated token="$token")"
no_secret_in_files "vault: after moving the earlier session, no file holds it in clear"

# Without a Secret Service the record lives only as long as the process.
bus="$DBUS_SESSION_BUS_ADDRESS"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-bus"
scenario vault-no-keyring vault.probe.ts "$(json phase=write token="$token")"
scenario vault-no-keyring-restart vault.probe.ts "$(json phase=gone token="$token")"
export DBUS_SESSION_BUS_ADDRESS="$bus"
no_secret_in_files "vault without a keyring: no file holds the record"

exit $((failed > 0))
