#!/usr/bin/env bash
# Builds the headless campaign runner without sanitizers and plays a whole
# game of each sample scenario with every clan under the computer, reporting
# for each the months played, months per second and the ending.
#   scripts/whole-games.sh [seed] [scenario...]    (seed 1, scenarios 0-3)
# VK_BENCH_DIR names another build folder than build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-configure.sh
dir=${VK_BENCH_DIR:-build/bench}
seed=${1:-1}
shift || true
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(0 1 2 3)
bench_configure "$dir"
cmake --build "$dir" --target vkcampaign -j 3 >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
for s in "${scenarios[@]}"; do
  start=$(date +%s.%N)
  rc=0
  "$dir/tools/vkcampaign" --sample "$s" --to-end --seed "$seed" >"$out" || rc=$?
  end=$(date +%s.%N)
  played=$(grep -c ' seed ' "$out" || true)
  last=$(grep -v '^orders seen' "$out" | tail -n 1)
  orders=$(grep '^orders seen' "$out" || true)
  case "$last" in end\ *) ;; *) last="no ending (exit status $rc): $last"; status=1 ;; esac
  battles=$(awk '/ seed /{b += $7; t += $5} END {printf "%d battles, %d castles taken", b, t}' "$out")
  awk -v s="$s" -v n="$played" -v a="$start" -v b="$end" -v e="$last" -v x="$battles" \
    'BEGIN { t = b - a; printf "scenario %s: %d months in %.1f s, %.1f months per second, %s; %s\n", s, n, t, (t > 0 ? n / t : 0), x, e }'
  [ -z "$orders" ] || echo "  $orders"
done
exit $status
