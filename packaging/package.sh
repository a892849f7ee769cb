#!/bin/sh
# Builds the Debian package, torvanel_VERSION_ARCH.deb, in BUILD_DIR
# (build-package): a build with Debian's compiler flags alone (-O2, as a
# Debian package is built: no build type adds its own), laid out as
# Debian lays out games (prefix /usr, the programs a player starts in
# /usr/games, the data in /usr/share/games/torvanel). Prints the package's path.
# torvanel-party is left out: it serves the web page's site, which the
# package does not hold. Needs dpkg-dev (dpkg-shlibdeps works out the Depends) and file.
set -e
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-package}
# Debian's flags, with all its hardening (-ffile-prefix-map too, so that no
# path of the source is kept in a program), from the source root.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS) CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS) \
  LDFLAGS=$(dpkg-buildflags --get LDFLAGS) export CXXFLAGS CPPFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DTORVANEL_GAMES_DIR=games -DTORVANEL_DATA_PATH=share/games/torvanel \
  -DTORVANEL_TESTS=OFF -DTORVANEL_BENCHMARKS=OFF -DTORVANEL_PARTY=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-8}" >/dev/null
cmake --build "$build" --target package >/dev/null
ls "$PWD/$build"/torvanel_*.deb
