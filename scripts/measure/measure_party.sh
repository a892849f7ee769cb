#!/bin/sh
# torvanel-party's figures, from torvanel-party-load on loopback: a key's
# latency to the screen and to every device of a room of 54 (beside the
# same through a minimal relay, the floor), the same with the real game in
# Chromium as the shared screen (measure_party_game.js), CPU and memory of
# 1,000 active rooms, memory of 10,000 idle rooms, bytes on the wire. A
# fresh server for each, so that what one run left in its heap does not
# count in the next.
# Usage: scripts/measure/measure_party.sh [BUILD_DIR]   (a RelWithDebInfo build;
# WEB_BUILD_DIR: the page's, build-web unless told)
# PARTY_SERVER=PROGRAM measures another server of the same command line.
set -e
build=${1:-build}
load="$build/bin/torvanel-party-load"
[ -x "$load" ] || { echo "build first: $load is missing" >&2; exit 1; }
server=${PARTY_SERVER:-$build/bin/torvanel-party}
work=$(mktemp -d)
if [ -x "$server" ]; then
  # The site's files play no part here: a page of one line.
  mkdir "$work/site" && echo "site" >"$work/site/index.html"
  serve() { exec "$server" --listen 127.0.0.1 --port "$1" --site "$work/site"; }
  echo "  server: $server"
else
  serve() { exec "$load" relay --port "$1"; }
  echo "  server: $server is not built: the minimal relay of torvanel-party-load stands in"
fi
# 10,000 rooms are 10,000 connections at the server and as many here.
ulimit -n "$(ulimit -Hn)"  # for the load generator; the server raises its own
echo "  open files allowed: $(ulimit -n) a process"

pid=""
stop() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  pid=""
}
trap 'stop; rm -rf "$work"' EXIT

# run TITLE ARGS...: a fresh server on a free port, idle a second, then the load.
run() {
  title=$1
  shift
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  (serve "$port") >"$work/server.log" 2>&1 &
  pid=$!
  python3 - "$port" <<'PY'
import socket, sys, time
for _ in range(100):
    try:
        socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=1).close()
        sys.exit(0)
    except OSError:
        time.sleep(0.1)
sys.exit("the server did not listen")
PY
  sleep 1
  echo "$title:"
  status=0
  "$load" "$@" --port "$port" --pid "$pid" || status=$?
  stop
  if [ $status != 0 ]; then
    echo "  (failed: status $status; the server said:)"
    tail -n 5 "$work/server.log" | sed 's/^/  /'
    return 1
  fi
}

failed=0
run "A key, one room of 4 players and 50 watchers, its screen's spinner stepping" \
  latency --keys 400 --rate 20 --spin 18.2 || failed=1
run "The same with keys in quick succession (50 a second), no spinner" \
  latency --keys 1000 --rate 50 --spin 0 || failed=1
# The same key's way with the real game: the page in Chromium as the shared
# screen, on a server of the script's own that serves the built site.
web=${WEB_BUILD_DIR:-build-web}
echo "A key with the real game, the page in headless Chromium as the shared screen, 4 players and 50 watchers:"
if [ -x "$server" ] && [ -f "$web/site/torvanel.wasm" ] && [ -d "$web/npm/node_modules/puppeteer-core" ] &&
  command -v chromium >/dev/null; then
  PUPPETEER_CORE="$(cd "$web" && pwd)/npm/node_modules/puppeteer-core" \
    node "$(dirname "$0")/measure_party_game.js" "$web/site" "$server" "$load" || failed=1
else
  echo "  build the page (scripts/build_web.sh) and torvanel-party, and install chromium: skipped"
fi
run "1,000 active rooms, 20 s" active --rooms 1000 --seconds 20 || failed=1
run "10,000 idle rooms" idle --rooms 10000 || failed=1
run "Bytes on the wire" bytes || failed=1
exit $failed
