#!/usr/bin/env bash
# Plays the player's whole-game window test once with its picture switch and
# keeps the main map and the battle it shows (the army deployed) as
# docs/screenshots/*.png.
#   scripts/screenshots.sh [build/win32]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/win32}" && pwd)
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
cmake --build "$build" --target test_shell_win Vesk5 vkdata
(unset DISPLAY; VK_NEEDS_DISPLAY=1 PLAYER_GAME_SHOTS="Z:${shots//\//\\}" \
  "$root/cmake/wine-run.sh" --build "$build" "$build/tests/test_shell_win.exe" \
  --gtest_filter='PlayerGame.AWholeGame*')
mkdir -p "$root/docs/screenshots"
# The battle as the player first commands it: his army deployed on its ground.
python3 "$root/scripts/bmp-to-png.py" "$shots/mainmap.bmp" "$root/docs/screenshots/mainmap.png"
python3 "$root/scripts/bmp-to-png.py" "$shots/deployed.bmp" "$root/docs/screenshots/battle.png"
ls -l "$root/docs/screenshots"
