#!/usr/bin/env bash
# The local stand-in for the maker's online service, for a local run of the
# app: 127.0.0.1:8787 (the build's service base URL), accounts kept in the
# user's data folder.
#   scripts/service.sh start   starts it in the background and waits until it
#                              answers; exits 10 (starting nothing) when a
#                              service already answers on that port
#   scripts/service.sh stop    stops the one that "start" started
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${SAPHEL_SERVICE_PORT:-8787}"
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/com.halvedrin.tovrinsaphel"
state_file="$data_dir/service-stand-in.json"
pid_file="$data_dir/service-stand-in.pid"
log_file="$data_dir/service-stand-in.log"
health_url="http://127.0.0.1:$port/api/health"

answers() {
  node -e 'fetch(process.argv[1], { signal: AbortSignal.timeout(2000) }).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))' "$health_url"
}

start() {
  if answers; then
    echo "[service] a service already answers on 127.0.0.1:$port; using it"
    return 10
  fi
  if [ ! -d "$root/services/node_modules" ]; then
    echo "[service] services/node_modules is missing: run scripts/setup.sh" >&2
    return 1
  fi
  mkdir -p "$data_dir"
  chmod 700 "$data_dir"
  (cd "$root/services" && exec node --import tsx src/main.ts --port "$port" --data-file "$state_file") >>"$log_file" 2>&1 &
  local pid=$!
  echo "$pid" >"$pid_file"
  for _ in $(seq 1 60); do
    if ! kill -0 "$pid" 2>/dev/null; then
      rm -f "$pid_file"
      echo "[service] the stand-in stopped at start; see $log_file" >&2
      tail -n 5 "$log_file" >&2 || true
      return 1
    fi
    if answers; then
      echo "[service] stand-in listening on http://127.0.0.1:$port/api (pid $pid)"
      return 0
    fi
    sleep 0.25
  done
  echo "[service] the stand-in did not answer in time; see $log_file" >&2
  return 1
}

stop() {
  [ -f "$pid_file" ] || return 0
  local pid
  pid="$(cat "$pid_file")"
  rm -f "$pid_file"
  # Only our own process: the pid must still run the stand-in's entry point.
  if kill -0 "$pid" 2>/dev/null && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "src/main.ts"; then
    kill -TERM "$pid"
    for _ in $(seq 1 20); do
      kill -0 "$pid" 2>/dev/null || return 0
      sleep 0.25
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: scripts/service.sh start|stop" >&2
    exit 2
    ;;
esac
