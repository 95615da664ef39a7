#!/usr/bin/env bash
# Builds the host benchmarks without sanitizers and runs them, each pinned to
# one core, then prints each measure against its peer or its limit, all from
# this one run.
#   scripts/bench.sh [benchmark-name-filter]
#   scripts/bench.sh --configure    only the first step (a test runs it)
# VK_BENCH_DIR names another build folder than build/bench; VK_BENCH_CORE the
# core to pin to (the last one unless told).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
source scripts/bench-configure.sh
dir=${VK_BENCH_DIR:-build/bench}
bench_configure "$dir"
[ "${1:-}" = --configure ] && exit 0
cmake --build "$dir" -j "$(nproc)" --target vk_benchmarks
core=${VK_BENCH_CORE:-$(($(nproc) - 1))}
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$core")
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for b in "$dir"/tests/bench/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  case "$name" in *${1:-}*) ;; *) continue ;; esac
  echo "== $name"
  "${pin[@]}" "$b" --benchmark_min_time=0.2 --benchmark_out="$results/$name.json" --benchmark_out_format=json
done
echo "== against peers and limits (CPU time, pinned to core $core)"
python3 - "$results" <<'PY'
import json, os, sys
folder = sys.argv[1]
def load(bench):
    path = os.path.join(folder, bench + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"]}
def find(runs, name):
    for key, b in runs.items():
        if key == name or key.startswith(name + "/"):
            return b
    return None
# measure, its peer, the aim for measure / peer (None: shown only)
ratios = [
    ("bench_framework_compose", "BM_ComposeWhole", "BM_PlainCopy", 3.0, "the whole frame against a copy of its bytes"),
    ("bench_records_campaign", "BM_LoadSampleScenario", "BM_ReadAndUnscramble", 2.0, "loading the sample scenario against reading and unscrambling it"),
    ("bench_map_routes", "RouteBetweenCastles", "BglAStarBetweenCastles", 1.0, "a road between main castles far apart on the sample map against BGL A*"),
    ("bench_map_routes", "RouteCrossMap", "BglCrossMap", None, "a route across the map against BGL Dijkstra"),
    ("bench_map_routes", "RouteCorpsReach", "BglCorpsReach", None, "a corps' reach against BGL Dijkstra"),
]
# measure, counter, the least it should be
floors = [
    ("bench_computer_turn", "BM_ComputerMonth", "items_per_second", 35.0, "computer months a second"),
]
for bench, name, peer, aim, text in ratios:
    runs = load(bench)
    a, b = (find(runs, name), find(runs, peer)) if runs else (None, None)
    if not a or not b:
        continue
    r = a["cpu_time"] / b["cpu_time"]
    verdict = "" if aim is None else ("  (aim <= %.1f: %s)" % (aim, "met" if r <= aim else "not met"))
    print("%-70s %6.2f x%s" % (text, r, verdict))
for bench, name, counter, least, text in floors:
    runs = load(bench)
    a = find(runs, name) if runs else None
    if not a or counter not in a:
        continue
    v = a[counter]
    print("%-70s %6.1f   (aim >= %.0f: %s)" % (text, v, least, "met" if v >= least else "not met"))
PY
# The clicks under Wine: the game and its virtual screen, unpinned (the game,
# Wine's server and the X server are three processes that answer each other).
case "click" in *${1:-}*)
  if command -v wine >/dev/null && command -v Xvfb >/dev/null && [ -x build/win32/Vesk5.exe ] && [ -x build/host/tools/vkdata ]; then
    scripts/click-bench.sh || echo "== the clicks under Wine could not be timed"
  else
    echo "== the clicks under Wine: not timed (needs Wine, Xvfb, build/win32/Vesk5.exe and build/host/tools/vkdata)"
  fi ;;
esac
