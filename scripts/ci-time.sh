#!/usr/bin/env bash
# Times the test command as a small CI machine would run it: a fresh clone of
# the committed tree, two cores, no compiler cache. Prints each stage's time.
#   scripts/ci-time.sh [commit] [cores]
# commit defaults to HEAD, cores to 0,1 (taskset's list). The clone is made
# under ${TMPDIR:-/tmp} and removed afterwards unless KEEP=1.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-HEAD}
cores=${2:-0,1}
dir=$(mktemp -d "${TMPDIR:-/tmp}/vk-ci-time.XXXXXX")
[ "${KEEP:-}" = 1 ] || trap 'rm -rf "$dir"' EXIT

git clone -q "$repo" "$dir/src"
git -C "$dir/src" checkout -q "$(git -C "$repo" rev-parse "$commit")"
echo "== $(git -C "$dir/src" log -1 --format='%h %s' | cut -c1-100)"
echo "== cores $cores, CCACHE_DISABLE=1, in $dir/src"

start=$(date +%s)
status=0
(cd "$dir/src" && CCACHE_DISABLE=1 taskset -c "$cores" ./run-tests) >"$dir/run-tests.log" 2>&1 || status=$?
end=$(date +%s)

# run-tests ends with its own table of stages.
sed -n '/^== time per stage/,$p' "$dir/run-tests.log"
printf '%-14s %7d s wall\n' "whole" $((end - start))
if [ $status -ne 0 ]; then
  echo "run-tests failed ($status); the last lines of its output:"
  tail -n 40 "$dir/run-tests.log"
fi
exit $status
