#!/bin/sh
# Speed and memory figures: the benchmarks, and whole runs of torvanel-sim,
# the terminal game and the window. Prints them as it goes and writes them
# all to docs/measurements.md (or OUTPUT), a section per measurement, once
# every one has run.
# Usage: scripts/measure/measure.sh [BUILD_DIR [OUTPUT]]   (a RelWithDebInfo build)
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")/../.." && pwd)
out=${2:-$here/docs/measurements.md}
sim="$build/bin/torvanel-sim"
[ -x "$sim" ] || { echo "build first: $sim is missing" >&2; exit 1; }
sim=$(cd "$(dirname "$sim")" && pwd)/torvanel-sim

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
record="$work/record.md"
failed=""

# section TITLE WHAT COMMAND...: runs COMMAND, shows its output and keeps it
# in the record under a heading of its own.
section() {
  title=$1 what=$2
  shift 2
  echo "$title:"
  printf '\n## %s\n\n%s\n\n```\n' "$title" "$what" >>"$record"
  { "$@" 2>&1 || echo "(failed: status $?)" ; } | tee "$work/section"
  cat "$work/section" >>"$record"
  printf '```\n' >>"$record"
  if grep -q '^(failed: status' "$work/section"; then failed="$failed, $title"; fi
}

cores=$(nproc)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
commit=$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)
{
  echo "# Measurements"
  echo
  echo "Written by \`scripts/measure/measure.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), on a"
  echo "machine of $cores cores (${cpu:-an unknown CPU}), from a RelWithDebInfo build of $commit."
  echo "Run it again to write this file afresh; a shared or busy machine gives noisier figures."
} >"$record"

benchmark() { "$1" --benchmark_min_time=0.2; }
for b in "$build"/bin/*_bench; do
  [ -x "$b" ] || continue
  section "$(basename "$b")" "The benchmarks of \`$(basename "$b" _bench)\` (Google Benchmark)." benchmark "$b"
done
fixture="$build/bin/torvanel-fixture-data"
[ -x "$fixture" ] || { echo "build first: $fixture is missing" >&2; exit 1; }
fixture=$(cd "$(dirname "$fixture")" && pwd)/torvanel-fixture-data
"$fixture" "$work" 100

# A script of 100,000 virtual ticks: a key every 100 ticks.
i=0
: > "$work/keys"
while [ $i -lt 1000 ]; do printf 'wait 100\nkey x\n' >> "$work/keys"; i=$((i + 1)); done

elapsed() {  # seconds of wall clock for a command, and its peak memory
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
t = time.perf_counter()
p = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=sys.argv[0] and None)
dt = time.perf_counter() - t
rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
last = p.stderr.decode(errors="replace").strip().splitlines()[-1:] or [""]
print(f"{dt:.3f} s wall, peak RSS {rss} KiB, {last[0]}")
PY
}

# Import of generated spreadsheets: the time and memory grow with the rows
# alone (questions_bench above has the same in process).
questions="$build/bin/torvanel-questions"
imports() {
for rows in 10000 40000 100000; do
  python3 - "$work/q$rows.csv" "$rows" <<'PY'
import sys
with open(sys.argv[1], "w", newline="") as f:
    f.write("question;a;b;c;d;correct;subject\r\n")
    for n in range(int(sys.argv[2])):
        f.write(f'"Question {n}: which of these, said ""twice"", is the number {n}?";'
                f'{n};x{n};y{n};z{n};{"ABCD"[n % 4]};Numbers\r\n')
PY
  printf '  %s rows, %s bytes: ' "$rows" "$(wc -c < "$work/q$rows.csv" | tr -d ' ')"
  elapsed "$questions" import-csv "$work/q$rows.csv" -o "$work/q$rows.txt"
done

# Inputs whose memory is bounded however large they are: a line of 80 MB of
# separators, 10,000,000 rows of errors, and 100,000 questions there and back
# through JSON.
python3 - "$work" <<'PY'
import sys
with open(sys.argv[1] + "/commas.csv", "w") as f:
    f.write("question,a,b,c,d,correct\n" + "," * 80_000_000 + "\n")
with open(sys.argv[1] + "/errors.csv", "w") as f:
    f.write("question,a,b,c,d,correct\n" + "x\n" * 10_000_000)
PY
printf '  80 MB of commas: '
elapsed "$questions" import-csv "$work/commas.csv" -o "$work/commas.txt"
printf '  10,000,000 rows of errors: '
elapsed "$questions" import-csv "$work/errors.csv" -o "$work/errors.txt"
rm -f "$work/commas.csv" "$work/errors.csv"
"$questions" export --json "$work/q100000.txt" -o "$work/q100000.json"
printf '  import-json of the 100,000 rows exported as JSON: '
elapsed "$questions" import-json "$work/q100000.json" -o "$work/q100000.back"
}
section "torvanel-questions import-csv" "Generated CSV files and inputs whose memory is bounded however large they are:
wall clock and peak resident memory of the whole program." imports

ticks() { (cd "$work" && elapsed "$sim" --keys keys --out /dev/null); }
section "torvanel-sim, 100,000 virtual ticks" "A key every 100 ticks." ticks

# Whole games over the made-up data the tests play with.
# The scripted four-player game of docs/examples/four_players.md of ten rounds: virtual length,
# real time and how many times faster than real time (a tick is
# 65536/1193182 s).
# Each run starts from fresh data: a game moves the stored position on.
mkdir "$work/four"
four_players() {
(cd "$work/four" && python3 - "$sim" "$here/docs/examples/four_players.keys" "$fixture" <<'PY'
import re, subprocess, sys, time
runs, best, last = 20, None, ""
for _ in range(runs):
    subprocess.run([sys.argv[3], ".", "100"], check=True)
    t = time.perf_counter()
    p = subprocess.run([sys.argv[1], "--keys", sys.argv[2], "--out", "/dev/null"],
                       stderr=subprocess.PIPE)
    dt = time.perf_counter() - t
    best = dt if best is None or dt < best else best
    last = p.stderr.decode(errors="replace").strip().splitlines()[-1]
ticks = int(re.search(r"tick (\d+)", last).group(1))
game = ticks * 65536 / 1193182
print(f"  {ticks} ticks = {game:.1f} s of play; best of {runs}: {best * 1000:.1f} ms real "
      f"(process start included), {game / best:,.0f}x real time; {last}")
PY
)
}
section "torvanel-sim, docs/examples/four_players.keys" "Ten rounds of four players: the virtual length, the real time and how many times
faster than real time (a tick is 65536/1193182 s)." four_players

# 1,000 four-player games in a row, every answer right at the first poll
# (a bank whose letters are all A), Y at every "Play again".
mkdir "$work/many" && "$fixture" "$work/many" 100 A
python3 - "$work/many/keys" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("Enter\nkey y\nkey 4\n" + "".join(f"type {n}\nEnter\n" for n in ("ANN", "BOB", "CY", "DEE")))
    for _ in range(1000):
        f.write("key x\npress key s\nkey a\n" * 40 + "key y\n")
PY
many_games() {
(cd "$work/many" && elapsed "$sim" --keys keys --out /dev/null --max-ticks 100000000)
echo "  (in-process figures with the stack's depth and the heap at every game's"
echo "  first turn prompt: BM_GamesInARow in game_bench)"
}
section "torvanel-sim, 1,000 four-player games in a row" "Every answer right at the first poll, Y at every \"Play again\"." many_games


# An import of 50 MB of small values: the reader keeps one entry at a time.
questions="$build/bin/torvanel-questions"
if [ -x "$questions" ]; then
  questions=$(cd "$(dirname "$questions")" && pwd)/torvanel-questions
  python3 -c "open('$work/zeros.json', 'w').write('[' + ','.join(['0'] * 25000000) + ']')"
  opentdb() { (cd "$work" && elapsed "$questions" import-opentdb zeros.json -o /dev/null); }
  section "torvanel-questions import-opentdb" "50 MB of [0,0,...] (25,000,000 entries): the reader keeps one entry at a time." opentdb
  rm "$work/zeros.json"
fi

tmux_script() {
  if command -v tmux >/dev/null; then
    python3 "$here/scripts/measure/$1" "$build"
  else
    echo "  tmux is not installed: skipped"
  fi
}
section "torvanel in a real terminal (measure_terminal.py)" "In tmux: CPU while the game waits, a countdown against the wall clock, bytes
written, key latency." tmux_script measure_terminal.py
section "torvanel's sound (measure_sound.py)" "In tmux, through SDL's disk driver (no sound card needed): what the sound costs
while the game is silent, and how soon a tone starts." tmux_script measure_sound.py
section "torvanel's start and memory (measure_start.py)" "On a pseudo-terminal of its own: exec to the whole first screen, and the memory
of the game and of its speaker's process." python3 "$here/scripts/measure/measure_start.py" "$build"
section "torvanel's memory at every prompt (measure_prompts.py)" "A turn played as a player plays it, in the directory the first start lays out." \
  python3 "$here/scripts/measure/measure_prompts.py" "$build"

window() {
  if command -v Xvfb >/dev/null; then
    python3 "$here/scripts/measure/measure_window.py" "$build"
  else
    echo "  Xvfb is not installed: skipped"
  fi
}
section "torvanel-window (measure_window.py)" "On an Xvfb of its own at 2x: start to the first frame, idle CPU at a prompt,
peak memory (the frame and cell figures: window_bench and picture_bench)." window

web_page() {
  web=${WEB_BUILD_DIR:-build-web}
  if [ -f "$web/site/torvanel.wasm" ] && [ -d "$web/npm/node_modules/puppeteer-core" ] &&
    command -v chromium >/dev/null; then
    PUPPETEER_CORE="$(cd "$web" && pwd)/npm/node_modules/puppeteer-core" \
      node "$here/scripts/measure/measure_web.js" "$web/site"
  else
    echo "  build the page first (scripts/build_web.sh): skipped"
  fi
}
section "the web page when idle (measure_web.js)" "Headless Chromium with software compositing at 1280x800, a browser of its own for each
page, in rounds taken in turn: the whole browser's CPU (every thread's time, from /proc)
beside a blank page and a page with one CSS-blinking element, in the same run. The cursor
changes 70/8 times a second; at most 0.5 % of a core for the whole browser leaves, above
the blank page, the CPU the last line says for each change.
Beside the game, the ways a cursor could be shown: a canvas's cell drawn by a timer; an
element over the canvas; a 9x2 layer of its own (will-change, contain: strict) by opacity,
which needs no paint, or by visibility; the same by a CSS steps() animation, or an animated
PNG of the cursor's two phases, which the compositor runs without the page's script; the
canvas in a layer of its own; a worker's OffscreenCanvas, which bypasses the page's main
thread. And what a frame costs apart from what it shows: the timer's wake alone, and a frame
asked for (requestAnimationFrame) with nothing changed.
How to read it: every way costs about the same for each change, 1.5 to 3 ms of CPU, far
above what the goal leaves, and most of it is the frame itself: a frame with nothing changed
costs most of it, a change that needs no paint costs as much as one that does, and the
page's size does not change it (320x200 as 1280x800, MEASURE_VIEWPORT). The CPU goes to the
renderer's main and compositor threads and the GPU process's display compositor (the GPU
process alone, which draws every frame, uses several times what the goal leaves); the trace
shows that each change costs one commit, one frame drawn and 3 or 4 BeginFrames (the page's
compositor asks for a few more after each change before it rests), and that no element of
the page is painted again. A CSS animation keeps the page's compositor at 60 BeginFrames a
second whatever its steps, and one of visibility the page's main thread too (a commit and a
paint at each): that one costs about twice what the others do. So no way of showing the
blink at its rate comes to 0.5 % in this Chromium; the page keeps the canvas's cell, its
picture the one the tests and screenshots compare. Flags (not the page's to choose):
--enable-features=DelegatedCompositing changes nothing; --disable-threaded-compositing stops
the page's frames in headless mode." web_page
web_page_firefox() {
  web=${WEB_BUILD_DIR:-build-web}
  if [ -f "$web/site/torvanel.wasm" ] && [ -d "$web/npm/node_modules/puppeteer-core" ] &&
    command -v firefox-esr >/dev/null; then
    MEASURE_BROWSER=firefox MEASURE_ROUNDS=${MEASURE_ROUNDS:-2} \
      MEASURE_PAGES='blank|CSS-blinking|cell drawn|element over|9x2 layer over|animated PNG over|9x2 OffscreenCanvas|the game' \
      PUPPETEER_CORE="$(cd "$web" && pwd)/npm/node_modules/puppeteer-core" \
      node "$here/scripts/measure/measure_web.js" "$web/site"
  else
    echo "  build the page first (scripts/build_web.sh) and install firefox-esr: skipped"
  fi
}
section "the web page when idle in Firefox (measure_web.js)" "The same pages in headless Firefox ESR, driven over WebDriver BiDi: a blank page alone
costs more than 0.5 % of a core here, most of it in the browser's own process." web_page_firefox

party() {
  if [ -x "$build/bin/torvanel-party-load" ]; then
    sh "$here/scripts/measure/measure_party.sh" "$build"
  else
    echo "  torvanel-party-load is not built (no Boost): skipped"
  fi
}
section "torvanel-party (measure_party.sh)" "torvanel-party-load on loopback, a fresh server for each figure: a key from a
player to the screen and the screen's answer to every device of a room of 54, beside the
same through a minimal relay in the load's process (the floor: the server's share is the
difference); the same key with the real game (measure_party_game.js): the page in headless
Chromium as the shared screen at the first player's name prompt, a letter and Backspace in
turn, one key at a time, to the first device and to all 54, beside a synthetic screen's room
on the same server keyed in the same turns (the floor without the browser and the game); the
server's CPU (utime+stime) and VmRSS with 1,000 active rooms and 10,000 idle ones, less its
VmRSS with none; the bytes each device gets for one screen message." party

if [ -n "$failed" ]; then
  echo "not written to $out: these failed: ${failed#, }" >&2
  exit 1
fi
mv "$record" "$out"
echo "written to $out"
