#!/bin/sh
# Sets up what is missing, builds, lays out a data directory under play/
# (kept out of git) and plays in this terminal, or with --window first in a
# window of its own, or with --web [--port N] in a web page served on this
# machine, or with --party [--port N] in a web page that every phone and
# laptop here can join (torvanel-party on every address of this machine).
# Words after play.sh are the game's command line (e.g. ./play.sh nosound,
# ./play.sh --window p:ann); the page takes them as ?args=nosound.
set -e
cd "$(dirname "$0")"
program=torvanel
# The port of --web and --party: 8095, TORVANEL_PORT or --port N; `alone`
# is what is said of any other word.
read_port() {
  alone=$1
  shift
  port=${TORVANEL_PORT:-8095}
  while [ $# -gt 0 ]; do
    case $1 in
      --port) [ $# -ge 2 ] || { echo "play.sh: --port needs a number" >&2; exit 2; }; port=$2; shift 2 ;;
      --port=*) port=${1#--port=}; shift ;;
      *) echo "play.sh: $alone" >&2; exit 2 ;;
    esac
  done
}
if [ "$1" = "--web" ]; then
  # The page: set up, built into build-web/site and served on this machine,
  # at port 8095 or TORVANEL_PORT or --port N; a port that cannot be had is
  # said before anything is built.
  shift
  read_port "--web takes --port N alone (the page takes the game's words as ?args=...)" "$@"
  if command -v python3 >/dev/null 2>&1; then python3 scripts/serve_web.py --check "$port" || exit $?; fi
  scripts/setup.sh --web
  scripts/build_web.sh >/dev/null
  exec python3 scripts/serve_web.py "$port" "${WEB_BUILD_DIR:-build-web}/site"
fi
if [ "$1" = "--party" ]; then
  # Playing together: the site and its rooms served by torvanel-party on
  # every address of this machine, at port 8095 or TORVANEL_PORT or --port N;
  # it prints the shared screen's address and the join address with its QR
  # code, and runs until Ctrl+C.
  shift
  read_port "--party takes --port N alone" "$@"
  python3 scripts/serve_web.py --check "$port" --party || exit $?
  scripts/setup.sh
  scripts/setup_web.sh --no-browser-tests  # the page's build; the browser tests are not played
  build=${BUILD_DIR:-build}
  # What the builds say is shown only when one fails: the first thing on
  # the screen is then the addresses to join by.
  log=$(mktemp)
  { scripts/build_web.sh && cmake --build "$build" -j "$(nproc)" --target torvanel-party; } >"$log" 2>&1 ||
    { cat "$log"; rm -f "$log"; exit 1; }
  rm -f "$log"
  # The devices join by this machine's first address that is not loopback
  # (IPv4 first), and by localhost where it has none.
  address=$(hostname -I 2>/dev/null | tr ' ' '\n' | grep -v ':' | grep . | head -n 1) || true
  [ -n "$address" ] || address=$(hostname -I 2>/dev/null | awk '{ print "[" $1 "]" }' | grep -v '^\[\]$') || true
  [ -n "$address" ] || address=localhost
  exec "$build/bin/torvanel-party" --listen 0.0.0.0 --port "$port" --site "${WEB_BUILD_DIR:-build-web}/site" \
    --public-url "http://$address:$port" --show-join
fi
if [ "$1" = "--window" ]; then
  program=torvanel-window
  shift
fi
scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
build=$(cd "$build" && pwd)
cmake --build "$build" -j "$(nproc)"
if [ -f "$build/content/TORVANEL.ANS" ]; then
  # The built content; the players' position, order and high scores are kept.
  "$build/bin/torvanel-install" play >/dev/null
elif [ ! -f play/TORVANEL.ANS ]; then
  "$build/bin/torvanel-fixture-data" play
fi
cd play
exec "$build/bin/$program" "$@"
