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
exe=${VK_CLICK_EXE:-$root/build/win32/Vesk5.exe}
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
# window manager. The game keeps its seed between runs: a stored one makes
# every run's months (and so the march into the battle) the same; the
# windows start at their first places.
prefix_reg() {
  VK_WINEPREFIX=$work/wineprefix VK_WINE_MANAGED=N "$root/cmake/wine-run.sh" --build "$root/build/win32" reg "$@" >/dev/null 2>&1 || true
}
prefix_reg delete 'HKCU\Software\Droa\Tolvar\Window' /f
prefix_reg add 'HKCU\Software\Droa\Tolvar\Data' /v Rand /t REG_DWORD /d 12345 /f
(
  cd "$work/data"
  VK_WINEPREFIX=$work/wineprefix VK_WINE_MANAGED=N VK_WINE_LIVE=1 \
    exec setsid "$root/cmake/wine-run.sh" --build "$root/build/win32" Vesk5.exe >"$work/game.log" 2>&1 </dev/null
) &
game=$!

# What the screen showed when a step failed is kept for a look.
fail() {
  echo "click-bench: $1 (the screen: $work/failed.png)" >&2
  report
  command -v import >/dev/null && import -window root "$work/failed.png" 2>/dev/null
  exit 1
}
wait_pixel() { time_click wait-pixel "$1" "$2" "$3" >/dev/null || fail "the screen never showed $3 at $1,$2 ($4)"; }
still() { time_click wait-still "$1" --still "${2:-400}" --timeout 20000 || true; }

# VK_CLICK_SHOTS names a folder for a picture of the screen as each timed
# window stands open (to compare two builds' windows).
shot() {
  [ -n "${VK_CLICK_SHOTS:-}" ] || return 0
  mkdir -p "$VK_CLICK_SHOTS"
  import -window root "$VK_CLICK_SHOTS/$1.png" 2>/dev/null || true
}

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
# The figures so far: a failed step still prints what came before it.
report() {
echo "== a click to its answer under Wine (ms from the release to the grab that shows it; $rounds rounds)"
for name in "closing the start's message box" "the title to the scenario panel" "the scenario to the clan choice" \
  "a clan's castle on the middle map" "the clan chosen to the main map" "closing the command panel" \
  "a castle click to the command panel" "another castle in the open command panel" "the save button to the slot window" "a slot to the save's notice" \
  "closing the save's notice" "the wait button to its question" "closing the question (cancel)" \
  "closing the question (end the turn)" "the corps button to the corps form" "the members button to the generals' list" \
  "the list's OK to the corps form" "the form's OK to the target prompt" "the target castle to the corps orders" \
  "the attack order to the map" "a battle-view cell (a unit placed)"; do
  [ -n "${figures[$name]:-}" ] || continue
  python3 - "$name" "${grabs[$name]}" ${figures[$name]} <<'PY'
import sys
name, grab = sys.argv[1], float(sys.argv[2])
v = sorted(float(x) for x in sys.argv[3:])
mid = v[len(v) // 2]
aim = "met" if v[-1] <= 100 else "not met"
print("%-44s %2d x  min %6.1f  median %6.1f  max %6.1f  (a grab %.2f ms; aim: all <= 100 %s)"
      % (name, len(v), v[0], mid, v[-1], grab, aim))
PY
done
}
# The wait button's question, its first button under the hand's last place
# over the map (400,450): its text, 決定 at 399,449 and 中止 at 455,449.
ask_to_end_turn() {
  time_click move 400 450
  sleep 0.3
  click 719 62 341,385,170,25 "the wait button to its question"
  still 328,374,200,96 300
}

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
# Off the main map's edge, where the hand would scroll the map.
time_click move 400 400
# The player's first turn: the bar's date, and the command panel open.
wait_pixel 50 288 cc9933 "the command panel"
still 10,86,420,232 1000

[ "$rounds" -le 10 ] || { echo "click-bench: at most 10 rounds (one save slot each)" >&2; exit 1; }
for round in $(seq "$rounds"); do
  # The command panel: its close button, then a castle on the map opens it.
  click 398 101 20,130,200,60 "closing the command panel"
  still 20,130,200,60 300
  click 400 330 20,130,200,60 "a castle click to the command panel"
  still 10,86,420,232 300
  [ "$round" != 1 ] || shot command-panel
  # A message: the save's notice, closed with a click on it.
  click 403 62 130,200,500,40 "the save button to the slot window"
  still 130,200,500,240 300
  # A slot of its own each round: a used one would first ask to be written over.
  click 300 $((215 + 24 * (round - 1))) 320,285,100,30 "a slot to the save's notice" --timeout 20000
  still 320,285,100,30 200
  click 400 300 320,285,100,30 "closing the save's notice" --settle 100
  still 10,86,420,232 300
  # The end of the turn's question, closed with its cancel button. The
  # question opens with its first button under the hand's last place on the map.
  ask_to_end_turn
  click 455 449 341,385,170,25 "closing the question (cancel)"
  still 328,374,200,96 300
done

# Into a battle: a corps of the seat's three generals against the
# neighbour's castle (the kit's sample map: 谷根家's 高谷城 against
# 田江家's 花谷城), two turns ended, and the army placed on the battle map.
# The panel may stand on the seat already.
if [ "$(time_click pixel 50 288)" != cc9933 ]; then
  click 528 262 20,150,90,90 "another castle in the open command panel" --share 0.2
fi
wait_pixel 50 288 cc9933 "the seat's command panel"
still 10,86,420,232 300
click 50 288 300,300,300,150 "the corps button to the corps form" --share 0.3
still 88,96,624,410 400
shot corps-form
click 126 170 260,270,280,100 "the members button to the generals' list" --share 0.3
still 244,164,316,276 400
shot generals-list
click 263 416 256,268,20,50 "select all in the generals' list" --share 0.05
still 256,268,20,50 200
click 467 416 260,270,280,100 "the list's OK to the corps form" --share 0.3
still 88,96,624,410 400
click 375 485 300,300,300,150 "the form's OK to the target prompt" --share 0.3
still 6,84,210,96 400
click 400 330 366,302,70,50 "the target castle to the corps orders" --share 0.05
still 192,176,416,250 400
click 219 395 260,270,280,100 "the attack order to the map" --share 0.3
for month in May June; do
  wait_pixel 50 288 cc9933 "the command panel in $month"
  still 10,86,420,232 600
  ask_to_end_turn
  click 399 449 341,385,170,25 "closing the question (end the turn)"
done
# The battle view's placement: the army's marks on the map, one unit a click.
time_click wait-pixel 725 180 cc3333 --timeout 120000 >/dev/null || fail "no battle view with the army's marks"
wait_pixel 20 560 333366 "the battle bar"
still 600,140,176,120 600
click 725 180 695,118,36,44 "a battle-view cell (a unit placed)" --share 0.3
still 600,100,176,160 400
click 677 204 647,142,36,44 "a battle-view cell (a unit placed)" --share 0.3
still 600,100,176,160 400
click 725 228 695,166,36,44 "a battle-view cell (a unit placed)" --share 0.3

report
