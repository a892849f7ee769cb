#!/bin/sh
# docs/party-nginx.conf run as it is written: an nginx of its own on loopback
# in front of two party servers, rooms opened through it. Each room must be
# whole on one server (its screen and its device reach the same one, and the
# other server has no such room), and the rooms must not all land on one.
# usage: party_nginx_test.sh BIN_DIR SOURCE_DIR   (status 77: skipped)
bin=$1
source=$2
load="$bin/torvanel-party-load"
command -v nginx >/dev/null 2>&1 || { echo "SKIP: nginx is not installed (scripts/setup.sh installs it)"; exit 77; }
for p in "$load" "$bin/torvanel-party"; do
  [ -x "$p" ] || { echo "missing $p"; exit 1; }
done
# Behind nginx the servers see nginx's address alone: nginx limits joins.
serve() { exec "$bin/torvanel-party" --listen 127.0.0.1 --port "$1" --site "$work/site" --join-limit 0; }

work=$(mktemp -d)
mkdir "$work/site" && echo "the site" >"$work/site/index.html"
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null; done
  for p in $pids; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

ports=$(python3 -c '
import socket
socks = [socket.socket() for _ in range(3)]
for s in socks: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in socks))')
front=${ports%% *}
rest=${ports#* }
one=${rest%% *}
two=${rest#* }

waitport() {  # PORT: until something listens there (10 s at most)
  python3 - "$1" <<'PY'
import socket, sys, time
for _ in range(100):
    try:
        socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=1).close()
        sys.exit(0)
    except OSError:
        time.sleep(0.1)
sys.exit(1)
PY
}

for port in $one $two; do
  # In a process of its own that is the server itself, so that the kill at
  # the end reaches it.
  (serve "$port") >"$work/server-$port.log" 2>&1 &
  pids="$pids $!"
done

mkdir "$work/temp"
sed -e "s/^\( *\)listen 80;/\1listen 127.0.0.1:$front;/" \
  -e "s/server 127\.0\.0\.1:8101;/server 127.0.0.1:$one;/" \
  -e "s/server 127\.0\.0\.1:8102;/server 127.0.0.1:$two;/" \
  "$source/docs/party-nginx.conf" >"$work/party.conf"
[ "$(grep -c "127.0.0.1:$one;" "$work/party.conf")" = 2 ] && [ "$(grep -c "127.0.0.1:$two;" "$work/party.conf")" = 2 ] &&
  grep -q "listen 127.0.0.1:$front;" "$work/party.conf" ||
  { echo "docs/party-nginx.conf no longer has the lines this test puts its ports in"; exit 1; }
cat >"$work/nginx.conf" <<EOF
daemon off;
master_process on;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 256; }
http {
    access_log $work/access.log;
    client_body_temp_path $work/temp/body;
    proxy_temp_path $work/temp/proxy;
    fastcgi_temp_path $work/temp/fastcgi;
    uwsgi_temp_path $work/temp/uwsgi;
    scgi_temp_path $work/temp/scgi;
    include $work/party.conf;
}
EOF
nginx -p "$work" -c "$work/nginx.conf" -e "$work/error.log" >"$work/nginx.out" 2>&1 &
pids="$pids $!"
for port in $one $two $front; do
  waitport "$port" || { echo "nothing listens on $port"; cat "$work"/*.log "$work/nginx.out"; exit 1; }
done
echo "nginx on 127.0.0.1:$front in front of torvanel-party on $one and $two"

# Rooms one after another until both servers have had one: each is opened,
# joined, keyed and answered through nginx, then asked for at each server.
codes="K7QW2MX H3PZ9RT B8NV4CE T2GH6YJ W9DR3KA M4XC7PQ E6JT2WN R3YB8HF
       Z5KM9DS C2WQ4TV P7HE3NB G9SA6XR Y4TD2MK N8FV5JC A3RX7WE S6BM2QH"
args=""
for c in $codes; do args="$args --code $c"; done
# shellcheck disable=SC2086
out=$("$load" probe --port "$front" $args --check "$one" --check "$two" 2>&1)
status=$?
echo "$out"
fail=0
[ $status = 0 ] || { echo "FAIL: the probe ended with status $status"; fail=1; }
on_one="" on_two=""
for c in $codes; do
  line=$(echo "$out" | grep "^room $c ")
  case $line in
    "room $c relayed=yes here=$one missing=$two") on_one="$on_one $c" ;;
    "room $c relayed=yes here=$two missing=$one") on_two="$on_two $c" ;;
    *) echo "FAIL: room $c is not whole on one server: ${line:-not probed}"; fail=1 ;;
  esac
done
if [ -z "$on_one" ] || [ -z "$on_two" ]; then
  echo "FAIL: every room landed on one server (on $one:$on_one; on $two:$on_two)"
  fail=1
else
  echo "rooms on $one:$on_one; on $two:$on_two"
fi

# Any other address reaches a server too: the site is served by any.
site=$(python3 - "$front" <<'PY'
import sys, urllib.request
try:
    with urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/index.html", timeout=5) as r:
        print(r.status, r.read().decode(errors="replace").strip())
except OSError as e:
    print(e)
PY
)
if [ "$site" = "200 the site" ]; then
  echo "/index.html through nginx: the site's page"
else
  echo "FAIL: /index.html through nginx: $site"
  fail=1
fi
if [ $fail != 0 ]; then
  echo "--- nginx's error log"
  cat "$work/error.log"
fi
exit $fail
