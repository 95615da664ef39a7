#!/usr/bin/env bash
# Plays whole computer-only games of the sample scenarios for many seeds with
# the consistency walk after every month, and counts crashes, consistency
# faults (a month the walk mended anything, or whose save a load would refuse
# for links that disagree), endless turns (a daimyo's turn past the bound of passes), months
# that did not end, and games that reach the year 1700 without a reason: no
# castle changed hands in their last ten years. Not part of CI.
#   scripts/campaign-soak.sh [seeds] [first seed] [scenario...]
#       (20 seeds from 1, scenarios 0-3)
# VK_SOAK_DIR: the build folder (default build/bench, built without sanitizers
#   as scripts/bench.sh builds it; build/host runs the sanitizer build).
# VK_SOAK_JOBS: games at once (default 3). VK_SOAK_TURN_BOUND: the passes one
#   turn may take (default 200000; the longest turns take a few thousand).
# The log of every game that went wrong is kept in build/campaign-soak/.
set -uo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-20}
first=${2:-1}
shift 2 2>/dev/null || shift $#
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(0 1 2 3)
dir=${VK_SOAK_DIR:-build/bench}
jobs=${VK_SOAK_JOBS:-3}
bound=${VK_SOAK_TURN_BOUND:-200000}
if [ "$dir" = build/bench ] || [ ! -d "$dir" ]; then
  source scripts/bench-configure.sh
  bench_configure "$dir" || exit 1
fi
cmake --build "$dir" --target vkcampaign -j 3 >/dev/null || exit 1
logs=build/campaign-soak
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.result

# One game: its verdict in a result file, its log kept when it went wrong.
play() {
  local s=$1 seed=$2 log="$logs/s$1-seed$2.log" rc=0 verdict
  "$dir/tools/vkcampaign" --sample "$s" --to-end --check --turn-bound "$bound" --seed "$seed" >"$log" 2>&1 || rc=$?
  local last
  last=$(grep -v '^walk faults\|^orders seen' "$log" | tail -n 1)
  if [ "$rc" -gt 1 ] || grep -q 'Sanitizer\|runtime error' "$log"; then
    verdict=crash
  elif grep -q '^walk [0-9]' "$log"; then
    verdict=fault
  elif grep -q 'past its bound' "$log"; then
    verdict=endless
  elif grep -q 'did not end' "$log"; then
    verdict=stuck
  elif [[ "$last" == "end "*"year 1700"* ]]; then
    # The last ten years: 120 month lines before the end.
    if grep ' seed ' "$log" | tail -n 120 | awk '{ t += $5 } END { exit (t > 0 ? 1 : 0) }'; then
      verdict=stalled
    else
      verdict=limit
    fi
  elif [[ "$last" == "end "* ]]; then
    verdict=ended
  else
    verdict=crash
  fi
  echo "$s $seed $verdict $last" >"$logs/s$s-seed$seed.result"
  case $verdict in ended | limit) rm -f "$log" ;; esac
}
export -f play
export dir bound logs

for s in "${scenarios[@]}"; do
  for ((i = 0; i < seeds; ++i)); do echo "$s $((first + i))"; done
done | xargs -P "$jobs" -L 1 bash -c 'play $0 $1'

cat "$logs"/*.result | sort -n -k1 -k2 | awk '
  { n[$3]++; total++; if ($3 != "ended" && $3 != "limit") print "  scenario " $1 " seed " $2 ": " $3 " (" substr($0, index($0, $4)) ")" }
  $3 == "ended" { kind = ""; for (i = 6; i <= NF && $i != "winner"; ++i) kind = kind (kind == "" ? "" : " ") $i; kinds[kind]++ }
  END {
    printf "%d games: %d ended before 1700 (", total, n["ended"]
    sep = ""; for (k in kinds) { printf "%s%s %d", sep, k, kinds[k]; sep = ", " }
    printf "), %d reached 1700 with castles still changing hands, %d reached 1700 standing still (no castle taken in ten years), %d crashes, %d consistency faults, %d endless turns, %d months that did not end\n",
      n["limit"], n["stalled"], n["crash"], n["fault"], n["endless"], n["stuck"]
    exit (n["crash"] + n["fault"] + n["endless"] + n["stuck"] + n["stalled"]) > 0
  }'
