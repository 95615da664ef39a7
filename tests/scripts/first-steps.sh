#!/usr/bin/env bash
# The first step of each benchmark script, as on a fresh clone: into a build
# folder whose parent does not exist yet. Fails when a script cannot even
# configure its build.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for script in bench.sh campaign-speed.sh; do
  dir="$tmp/$script/build/bench"
  if ! VK_BENCH_DIR="$dir" "$root/scripts/$script" --configure >"$tmp/$script.log" 2>&1; then
    echo "$script: the first step failed"; cat "$tmp/$script.log"; status=1
  elif [ ! -f "$dir/build.ninja" ]; then
    echo "$script: no build folder at $dir"; status=1
  fi
done
exit $status
