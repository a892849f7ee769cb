#!/bin/sh
# Speed and memory figures: the benchmarks, and whole runs of torvanel-sim.
# Usage: tools/measure.sh [BUILD_DIR]   (a RelWithDebInfo build)
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
sim="$build/bin/torvanel-sim"
[ -x "$sim" ] || { echo "build first: $sim is missing" >&2; exit 1; }
sim=$(cd "$(dirname "$sim")" && pwd)/torvanel-sim

for b in "$build"/*/*_bench; do
  [ -x "$b" ] && "$b" --benchmark_min_time=0.2
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$here/tools/make-fixture-data.sh" ] && "$here/tools/make-fixture-data.sh" "$work" >/dev/null 2>&1 || true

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

echo "torvanel-sim, 100,000 virtual ticks:"
(cd "$work" && elapsed "$sim" --keys keys --out /dev/null)
