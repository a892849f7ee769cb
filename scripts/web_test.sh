#!/bin/sh
# The web page's own stage of CI: sets up emscripten, chromium, firefox-esr
# and puppeteer-core, builds build-web/site and runs the browser tests on it
# in both browsers, then those of playing together with torvanel-party.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/setup_web.sh
scripts/build_web.sh
native=$(cd "${BUILD_DIR:-build}" && pwd)
web=$(cd "${WEB_BUILD_DIR:-build-web}" && pwd)
cmake --build "$native" -j "$(nproc)" --target torvanel-sim torvanel-screen torvanel-questions
PUPPETEER_CORE="$web/npm/node_modules/puppeteer-core" node host/web/test/web_test.js \
  "$web/site" "$native/bin/torvanel-sim" "$native/bin/torvanel-install" "$native/bin/torvanel-screen" \
  "$native/bin/torvanel-questions"
# Playing together, with torvanel-party (built where Boost is found): the
# page as a room's shared screen with synthetic devices and with the real
# device pages, then a device's page and the join page with a synthetic
# shared screen.
if cmake --build "$native" --target help | grep torvanel-party >/dev/null; then
  cmake --build "$native" -j "$(nproc)" --target torvanel-party
  PUPPETEER_CORE="$web/npm/node_modules/puppeteer-core" node host/web/test/party_test.js \
    "$web/site" "$native/bin/torvanel-party" "$native/bin/torvanel-questions"
  PUPPETEER_CORE="$web/npm/node_modules/puppeteer-core" node --experimental-websocket \
    host/web/test/device_test.js "$web/site" "$native/bin/torvanel-screen" "$native/bin/torvanel-party"
else
  echo "party tests skipped: no torvanel-party in $native (Boost missing)"
fi
# The page's weight: what a first visit loads, raw and gzipped.
cd "$web/site"
first="index.html torvanel.js torvanel.wasm font.psf data/main/TORVANEL.ANS data/main/TORVANEL.SCR data/main/TORVANEL.OPN data/main/TORVANEL.CFG data/main/TORVANEL.QUE"
# shellcheck disable=SC2086
echo "page weight: $(cat $first | wc -c) bytes, gzip $(for f in $first; do gzip -9c "$f"; done | wc -c) bytes; whole site $(find . -type f -exec cat {} + | wc -c) bytes"
