#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer and runs them all at once
# for SECONDS each, from their seeds; prints executions and crashes per
# target. Crashing inputs are kept in build-fuzz/fuzz/NAME/.
# usage: scripts/fuzz.sh SECONDS [JOBS]
set -e
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:?usage: scripts/fuzz.sh SECONDS [JOBS]}
build=${FUZZ_BUILD_DIR:-build-fuzz}
CXX=clang++ cmake -S . -B "$build" -DTORVANEL_FUZZ=ON -DTORVANEL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "${2:-6}" >/dev/null

# The targets write and sync small files at every input: on a memory file
# system that costs next to nothing.
if [ -z "$TMPDIR" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

targets=$(find console data game libs host tools server -name '*_fuzz.cpp' | sort)
case $build in /*) ;; *) build="$top/$build" ;; esac
work="$build/fuzz"
for src in $targets; do
  name=$(basename "$src" .cpp)
  exe=$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)
  seeds="$top/$(dirname "$src")/fuzz_corpus/$name"
  out="$work/$name"
  mkdir -p "$out/corpus"
  # Absolute paths: the targets work in a scratch directory of their own.
  # A crash is kept and the run goes on.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -fork=1 -ignore_crashes=1 \
      -artifact_prefix="$out/" "$out/corpus" "$seeds" >"$out/log.txt" 2>&1 &
done
wait

printf '%-22s %12s %8s\n' target executions crashes
for src in $targets; do
  name=$(basename "$src" .cpp)
  out="$work/$name"
  # libFuzzer's last status line carries the running total of executions.
  runs=$(grep -oE '^#[0-9]+' "$out/log.txt" | tail -n 1 | tr -d '#')
  crashes=$(find "$out" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' \
      -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
  printf '%-22s %12s %8s\n' "$name" "${runs:-0}" "$crashes"
done
