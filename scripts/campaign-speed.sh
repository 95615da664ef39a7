#!/usr/bin/env bash
# Builds the headless campaign runner without sanitizers and plays a hundred
# years, reporting months per second.
#   scripts/campaign-speed.sh [--load <file> | --kit <n>] [months]
#   scripts/campaign-speed.sh --configure    only the first step (a test runs it)
# VK_BENCH_DIR names another build folder than build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-configure.sh
dir=${VK_BENCH_DIR:-build/bench}
if [ "${1:-}" = --configure ]; then bench_configure "$dir"; exit 0; fi
source=(--kit 0)
if [ "${1:-}" = --load ] || [ "${1:-}" = --kit ]; then source=("$1" "$2"); shift 2; fi
months=${1:-1200}
bench_configure "$dir"
cmake --build "$dir" --target vkcampaign -j 3 >/dev/null
start=$(date +%s.%N)
played=$("$dir/tools/vkcampaign" "${source[@]}" --months "$months" --seed 1 | grep -c ' seed ' || true)
end=$(date +%s.%N)
awk -v n="$played" -v a="$start" -v b="$end" \
  'BEGIN { t = b - a; printf "%d months in %.2f s: %.1f months per second\n", n, t, (t > 0 ? n / t : 0) }'
