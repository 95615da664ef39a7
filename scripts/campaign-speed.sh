#!/usr/bin/env bash
# Builds the headless campaign runner without sanitizers and plays a hundred
# years, reporting months per second.
#   scripts/campaign-speed.sh [--load <file> | --kit <n>] [months]
set -euo pipefail
cd "$(dirname "$0")/.."
source=(--kit 0)
if [ "${1:-}" = --load ] || [ "${1:-}" = --kit ]; then source=("$1" "$2"); shift 2; fi
months=${1:-1200}
dir=build/bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/host-m32.cmake \
  -DVK_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" --target vkcampaign -j 3 >/dev/null
start=$(date +%s.%N)
played=$("$dir/tools/vkcampaign" "${source[@]}" --months "$months" --seed 1 | grep -c ' seed ' || true)
end=$(date +%s.%N)
awk -v n="$played" -v a="$start" -v b="$end" \
  'BEGIN { t = b - a; printf "%d months in %.2f s: %.1f months per second\n", n, t, (t > 0 ? n / t : 0) }'
