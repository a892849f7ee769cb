#!/bin/sh
# Installs the Debian packages the build, the tests and play need, where missing.
set -e
# --web: the web page's build and browser tests too (scripts/setup_web.sh).
if [ "$1" = "--web" ]; then
  "$(dirname "$0")/setup.sh"
  exec "$(dirname "$0")/setup_web.sh"
fi
# zlib1g-dev: PNG pictures of screens; console-data: their VGA font (and the window's);
# xvfb: a display of their own for the window's tests and figures; openbox and
# xdotool: a window manager there, so that a test can minimise the window;
# x11-apps and x11-utils: xwd and xprop, with which that test reads the window;
# strace: a test kills the game's first start at each of its renames;
# libboost-dev (Beast, Asio) and libqrencode-dev: the party server.
need="cmake make g++ clang libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev libsdl2-dev tmux python3 zlib1g-dev console-data xvfb openbox xdotool x11-apps x11-utils strace libboost-dev libqrencode-dev pkg-config"
missing=""
for p in $need; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# nginx: the test of docs/party-nginx.conf runs one of its own (its upstream
# hash is built into Debian's nginx).
web_proxy=""
dpkg-query -W -f='${Status}' nginx 2>/dev/null | grep -q "install ok installed" || web_proxy=nginx
[ -z "$missing$web_proxy" ] && exit 0
echo "installing:$missing${web_proxy:+ $web_proxy}"
if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
[ -z "$missing" ] || $sudo apt-get install -y -qq --no-install-recommends $missing
if [ -n "$web_proxy" ]; then
  # Installed, nginx would start serving port 80 at once (where no init
  # system says otherwise): a policy that starts no service, for this
  # install alone, where the machine has none of its own.
  policy=/usr/sbin/policy-rc.d
  if [ -e "$policy" ]; then
    $sudo apt-get install -y -qq --no-install-recommends nginx
  else
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    $sudo apt-get install -y -qq --no-install-recommends nginx || { $sudo rm -f "$policy"; exit 1; }
    $sudo rm -f "$policy"
  fi
  if pgrep -x nginx >/dev/null 2>&1; then
    echo "note: an nginx service is running (the tests start nginx of their own on other ports)"
  fi
fi
