#!/usr/bin/env bash
# Builds the host benchmarks without sanitizers and runs them.
#   scripts/bench.sh [benchmark-name-filter]
#   scripts/bench.sh --configure    only the first step (a test runs it)
# VK_BENCH_DIR names another build folder than build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
source scripts/bench-configure.sh
dir=${VK_BENCH_DIR:-build/bench}
bench_configure "$dir"
[ "${1:-}" = --configure ] && exit 0
cmake --build "$dir" -j "$(nproc)" --target vk_benchmarks
for b in "$dir"/tests/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$(basename "$b")" in *${1:-}*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
