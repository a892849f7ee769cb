#!/bin/sh
# The web page's own stage of CI: sets up emscripten, chromium, firefox-esr
# and puppeteer-core, builds build-web/site and runs the browser tests on it
# in both browsers.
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
# A device's page and the join page, against torvanel-party where this tree
# builds it (else a stand-in of the test's own) and a synthetic shared screen.
party=""
if cmake --build "$native" --target help | grep -q torvanel-party; then
  cmake --build "$native" -j "$(nproc)" --target torvanel-party
  party="$native/bin/torvanel-party"
fi
PUPPETEER_CORE="$web/npm/node_modules/puppeteer-core" node --experimental-websocket \
  host/web/test/device_test.js "$web/site" "$native/bin/torvanel-screen" ${party:+"$party"}
# The page's weight: what a first visit loads, raw and gzipped.
cd "$web/site"
first="index.html torvanel.js torvanel.wasm font.psf data/main/TORVANEL.ANS data/main/TORVANEL.SCR data/main/TORVANEL.OPN data/main/TORVANEL.CFG data/main/TORVANEL.QUE"
# shellcheck disable=SC2086
echo "page weight: $(cat $first | wc -c) bytes, gzip $(for f in $first; do gzip -9c "$f"; done | wc -c) bytes; whole site $(find . -type f -exec cat {} + | wc -c) bytes"
