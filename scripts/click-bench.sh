#!/usr/bin/env bash
# Times the game's answers to a player's clicks under Wine: the win32 game
# (as ./run-game starts it) on a virtual screen of its own, driven with real
# input (XTEST, as xdotool sends it), each answer stamped at the first grab
# in which half its region differs from the picture before the click (what
# the map animates meanwhile is less). A figure is as fine as one grab and
# compare, printed beside it.
#   scripts/click-bench.sh [rounds]      (3 unless told)
# Needs the win32 build (build/win32/Vesk5.exe) and the host data kit
# (build/host/tools/vkdata); scripts/bench.sh runs it when Wine and Xvfb are
# there. VK_CLICK_DIR names another work folder than build/click.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
rounds=${1:-3}
work=${VK_CLICK_DIR:-$root/build/click}
exe=$root/build/win32/Vesk5.exe
kit=$root/build/host/tools/vkdata
for f in "$exe" "$kit"; do
  [ -x "$f" ] || { echo "click-bench: $f is missing (build it first)" >&2; exit 1; }
done
for tool in wine Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "click-bench: $tool is missing" >&2; exit 1; }
done
time_click() { python3 "$root/scripts/clicktime.py" "$@"; }

rm -rf "$work/data"
mkdir -p "$work/data"
"$kit" sample "$work/data" >/dev/null
cp "$exe" build/win32/wavesound/droasnd.dll build/win32/platform/droacda/droacda.dll "$work/data/"

# A virtual screen of our own, so that nothing else draws on it.
fdfile=$(mktemp)
setsid Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp 7>"$fdfile" >/dev/null 2>&1 </dev/null &
xvfb=$!
game=
cleanup() {
  [ -n "$game" ] && WINEPREFIX=$work/wineprefix wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$fdfile"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=:$(tr -dc 0-9 <"$fdfile")

# The game's own prefix, its windows unmanaged as on a screen without a
# window manager.
(
  cd "$work/data"
  VK_WINEPREFIX=$work/wineprefix VK_WINE_MANAGED=N VK_WINE_LIVE=1 \
    exec setsid "$root/cmake/wine-run.sh" --build "$root/build/win32" Vesk5.exe >"$work/game.log" 2>&1 </dev/null
) &
game=$!

# What the screen showed when a step failed is kept for a look.
fail() {
  echo "click-bench: $1 (the screen: $work/failed.png)" >&2
  command -v import >/dev/null && import -window root "$work/failed.png" 2>/dev/null
  exit 1
}
wait_pixel() { time_click wait-pixel "$1" "$2" "$3" >/dev/null || fail "the screen never showed $3 at $1,$2 ($4)"; }
still() { time_click wait-still "$1" --still "${2:-400}" --timeout 20000 || true; }

declare -A figures
note() { figures[$1]="${figures[$1]:-} $2"; }
# click X Y REGION NAME [options]: one timed click, its figure noted under NAME.
click() {
  local x=$1 y=$2 region=$3 name=$4
  shift 4
  local out
  out=$(time_click click "$x" "$y" "$region" "$@") || fail "no answer to $name"
  note "$name" "${out%% *}"
  grabs["$name"]=$(echo "$out" | cut -d' ' -f2)
}
declare -A grabs

# The start: the notice that there is no CD (a message box), then the title.
time_click wait-pixel 500 344 808080 --timeout 90000 >/dev/null || fail "the game never showed its start"
still 390,335,240,95 300
click 514 409 400,362,210,24 "closing the start's message box"
wait_pixel 100 100 00ff00 "the title"
still 272,191,256,128
click 400 300 300,250,200,40 "the title to the scenario panel"
wait_pixel 330 273 cc9933 "the scenario panel"
still 307,258,190,126
click 402 273 60,110,560,300 "the scenario to the clan choice"
still 44,100,606,340 600
click 194 146 60,462,94,116 "a clan's castle on the middle map"
still 52,452,530,135
click 716 535 20,100,400,200 "the clan chosen to the main map"
# The player's first turn: the bar's date, and the command panel open.
wait_pixel 398 101 ffff99 "the command panel"
still 10,86,420,232 1000

[ "$rounds" -le 10 ] || { echo "click-bench: at most 10 rounds (one save slot each)" >&2; exit 1; }
for round in $(seq "$rounds"); do
  # The command panel: its close button, then a castle on the map opens it.
  click 398 101 20,130,200,60 "closing the command panel"
  still 20,130,200,60 300
  click 264 388 20,130,200,60 "a castle click to the command panel"
  still 10,86,420,232 300
  # A message: the save's notice, closed with a click on it.
  click 403 62 130,200,500,40 "the save button to the slot window"
  still 130,200,500,240 300
  # A slot of its own each round: a used one would first ask to be written over.
  click 300 $((215 + 24 * (round - 1))) 320,285,100,30 "a slot to the save's notice" --timeout 20000
  still 320,285,100,30 200
  click 400 300 320,285,100,30 "closing the save's notice" --settle 100
  still 10,86,420,232 300
done

echo "== a click to its answer under Wine (ms from the release to the first changed pixels; $rounds rounds)"
for name in "closing the start's message box" "the title to the scenario panel" "the scenario to the clan choice" \
  "a clan's castle on the middle map" "the clan chosen to the main map" "closing the command panel" \
  "a castle click to the command panel" "the save button to the slot window" "a slot to the save's notice" \
  "closing the save's notice"; do
  [ -n "${figures[$name]:-}" ] || continue
  python3 - "$name" "${grabs[$name]}" ${figures[$name]} <<'PY'
import sys
name, grab = sys.argv[1], float(sys.argv[2])
v = sorted(float(x) for x in sys.argv[3:])
aim = "met" if v[0] <= 100 else "not met"
print("%-40s min %7.1f  max %7.1f  (one grab %.2f ms; aim <= 100: %s)" % (name, v[0], v[-1], grab, aim))
PY
done
