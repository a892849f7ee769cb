#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer and runs them all at once
# for SECONDS each, from their seeds; prints executions and crashes per
# target. Crashing inputs are kept in build-fuzz/fuzz/NAME/.
# usage: tools/fuzz.sh SECONDS [JOBS]
set -e
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/fuzz.sh SECONDS [JOBS]}
build=${FUZZ_BUILD_DIR:-build-fuzz}
CXX=clang++ cmake -S . -B "$build" -DTORVANEL_FUZZ=ON -DTORVANEL_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "${2:-6}" >/dev/null

targets=$(find data game host -name '*_fuzz.cpp' | sort)
work="$build/fuzz"
for src in $targets; do
  name=$(basename "$src" .cpp)
  exe=$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)
  seeds="$(dirname "$src")/fuzz_corpus/$name"
  out="$work/$name"
  mkdir -p "$out/corpus"
  # Each target writes only into its own directory; a crash does not stop it.
  (cd "$out" && "$OLDPWD/$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -fork=1 -ignore_crashes=1 -artifact_prefix=./ corpus "$OLDPWD/$seeds" \
      >log.txt 2>&1) &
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
