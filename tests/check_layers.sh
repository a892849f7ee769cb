#!/bin/sh
# The layers' guard: every project header is included by its path from the
# root, so any file could include any other; this fails when one includes a
# folder its layer may not see, or when the game's layers include a curses,
# SDL or terminal header.
#
# The order: console <- data <- help <- game, and above the data, beside
# help and the game, the libraries in libs/, which help and the game never
# use. The hosts (host/) implement console/host.h on the console and the
# libraries; what more than one native host needs is in host/common. The
# tools (tools/) use the console, the data and the libraries; the manual
# viewer is a program on the console, as the game is. host/ and tools/ never
# include each other. The servers (server/) use the console, the data and
# the libraries. A program's main (main.cpp, *_main.cpp) stands on top:
# it may use the hosts, and a host's main the game. Tests, benchmarks and
# fuzzers may also use the sim host, tests/ and the programs they run.
# usage: tests/check_layers.sh [TOP]
top=${1:-.}
cd "$top" || exit 2

# A path (a folder, or one file) and the folders and headers it may include
# besides its own folder; the longest path that a file starts with rules it.
rules='
console
data               console
help               console data
game               console data help
libs               console data libs
host               console data libs host/common
host/sim           console
host/terminal/tmux_session.h console host/common tests
tools              console data libs tools
tools/torvadoc     console
content            console data libs tools
server             console data libs server
tests              console data help game libs host tools tests
'
# What a program's main may use besides its layer, and a host's main more.
mains='(^|/)([a-z_]+_)?main\.cpp$'
main_extra='host'
host_main_extra='host game'
# The programs a test may run.
programs='game tools/torvadoc'

# Files that test, measure or fuzz their folder.
testing='(_test|_bench|_fuzz)\.cpp$|(_fixture|_testing|_support|test_support)\.h$'

files=$(find console data help game libs host tools content server tests -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
[ -n "$files" ] || { echo "no sources under $(pwd)"; exit 2; }

# shellcheck disable=SC2086
bad=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' $files /dev/null |
  awk -v rules="$rules" -v testing="$testing" -v mains="$mains" -v main_extra="$main_extra" \
    -v host_main_extra="$host_main_extra" -v programs="$programs" '
    BEGIN {
      n = split(rules, lines, "\n")
      for (i = 1; i <= n; i++) {
        k = split(lines[i], w, /[[:space:]]+/)
        if (k == 0 || w[1] == "") continue
        path[++count] = w[1]
        allowed[count] = ""
        for (j = 2; j <= k; j++) if (w[j] != "") allowed[count] = allowed[count] " " w[j]
      }
    }
    function within(p, dir) { return p == dir || index(p, dir "/") == 1 }
    {
      file = $0; sub(/:.*/, "", file)
      inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
      if (inc !~ /^(console|data|help|game|libs|host|tools|content|server|tests)\//) next
      best = 0
      for (r = 1; r <= count; r++)
        if (within(file, path[r]) && (best == 0 || length(path[r]) > length(path[best]))) best = r
      if (best == 0) { print $0 "  (no layer rules this file)"; next }
      home = file; sub(/\/[^\/]*$/, "", home)
      if (within(inc, path[best]) || index(inc, home "/") == 1) next
      list = allowed[best]
      if (file ~ mains) list = list " " (within(file, "host") ? host_main_extra : main_extra)
      if (file ~ testing) list = list " host/sim tests " programs
      k = split(list, a, " ")
      ok = 0
      for (j = 1; j <= k; j++) if (a[j] != "" && within(inc, a[j])) ok = 1
      if (!ok) print $0
    }')
if [ -n "$bad" ]; then
  echo "includes that run against the layers:"
  echo "$bad"
  exit 1
fi

bad=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?(n?curses[^>"]*|term\.h|termios\.h|termcap\.h|SDL[^>"]*|sys/ioctl\.h)[>"]' \
  console game data help 2>/dev/null)
if [ -n "$bad" ]; then
  echo "host headers in the game's layers:"
  echo "$bad"
  exit 1
fi
echo "layers clean"
