#!/usr/bin/env bash
# Runs a cross-built program under Wine, in the build folder's own throwaway
# prefix, with the Big5 locale, the CJK font mapped for the dialog face names,
# and a sound "device" that writes what is played to a file.
#   wine-run.sh --build <build dir> program.exe [args...]
set -u
if [ "${1:-}" = "--build" ]; then build=$2; shift 2; else build=$(pwd); fi
# VK_SCREEN=2: window tests that run beside those of the first screen, with a
# prefix and a virtual screen of their own (their files carry the number).
screen=${VK_SCREEN:-1}
case "$screen" in '' | *[!0-9]*) screen=1 ;; esac
tag=
[ "$screen" = 1 ] || tag=-$screen
export WINEPREFIX=${VK_WINEPREFIX:-$build/wineprefix$tag}
user_display=${DISPLAY:-}
export WINEDEBUG=${WINEDEBUG:--all}
export LANG=zh_TW.UTF-8 LC_ALL=zh_TW.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# ALSA reads ~/.asoundrc: point HOME at a folder of ours so tests never reach
# a real sound card and what is played lands in wave-out.raw of the current
# (Unix) folder, the one this script starts in; the file starts anew each time
# a device is opened. VESK5_SOUND=none gives a configuration without any device
# (the Windows program sees that switch too; Wine keeps VK_* variables from it).
if [ "${VESK5_SOUND:-}" = none ]; then
  winehome=$build/winehome-nosound
  asoundrc='pcm.!default { type hw; card 31 }\nctl.!default { type hw; card 31 }\n'
else
  winehome=$build/winehome
  asoundrc='pcm.!default { type file; slave.pcm "null"; file "wave-out.raw"; format "raw" }\n'
fi
mkdir -p "$winehome"
if [ ! -f "$winehome/.asoundrc" ]; then
  printf "$asoundrc" > "$winehome/.asoundrc"
fi
[ -n "${VK_REAL_SOUND:-}" ] || export HOME=$winehome

# The programs are all 32-bit: a new prefix is a 32-bit one, with one set of
# Wine's DLLs instead of two (half the disk, and quicker to make). A prefix
# made before (.vk-ready-2, both sets) is kept as it is, with its settings.
if [ -f "$WINEPREFIX/.vk-ready-2" ]; then
  unset WINEARCH
else
  export WINEARCH=win32
fi
if [ ! -f "$WINEPREFIX/.vk-ready-3" ] && [ ! -f "$WINEPREFIX/.vk-ready-2" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.vk-ready-3" ]; then
      wineboot -i >/dev/null 2>&1 9>&-
      reg=$(mktemp --suffix=.reg)
      {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for face in 細明體 新細明體 MingLiU PMingLiU; do
          printf '"%s"="AR PL UMing TW"\r\n' "$face"
        done
        # The tests' virtual screen has no window manager: unmanaged windows
        # spare every hide and destroy Wine's two-second wait for one. The
        # game's own prefix (run-game) has them managed when its display has
        # a window manager.
        printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n'
        printf '"Managed"="%s"\r\n' "${VK_WINE_MANAGED:-N}"
      } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$reg"
      wine regedit /S "$(winepath -w "$reg" 2>/dev/null 9>&-)" >/dev/null 2>&1 9>&-
      rm -f "$reg"
      wineserver -w 9>&-
      touch "$WINEPREFIX/.vk-ready-3"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

# Every program of a prefix gets the same display: the prefix's server keeps
# the desktop of the first program, and a desktop made without a display cannot
# make windows for the programs after it. Without a DISPLAY, one private Xvfb
# serves each screen of the build folder (and stays up for the next run).
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  (
    flock 8
    d=$(cat "$build/xvfb$tag.display" 2>/dev/null || true)
    # A server still starting (a loaded machine can take many seconds) is
    # waited for, never doubled: programs of one prefix must share one display.
    if [ -n "$d" ] && kill -0 "$(cat "$build/xvfb$tag.pid" 2>/dev/null || echo 0)" 2>/dev/null; then
      for _ in $(seq 600); do [ -e "/tmp/.X11-unix/X${d#:}" ] && break; sleep 0.1; done
    fi
    if [ -z "$d" ] || [ ! -e "/tmp/.X11-unix/X${d#:}" ] || ! kill -0 "$(cat "$build/xvfb$tag.pid" 2>/dev/null || echo 0)" 2>/dev/null; then
      # Xvfb picks a free display itself and names it once it listens, so two
      # build folders starting servers at once never race for one number.
      rm -f "$build/xvfb$tag.pid" "$build/xvfb$tag.display"
      fdfile=$(mktemp)
      # The server must not inherit the lock, or every later run waits on it.
      setsid Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp 7>"$fdfile" >/dev/null 2>&1 < /dev/null 8>&- &
      pid=$!
      n=
      for _ in $(seq 600); do
        n=$(tr -dc 0-9 < "$fdfile")
        [ -n "$n" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      rm -f "$fdfile"
      # Only a server that is ours and listens is recorded.
      if [ -n "$n" ] && kill -0 "$pid" 2>/dev/null; then
        echo "$pid" > "$build/xvfb$tag.pid"
        echo ":$n" > "$build/xvfb$tag.display"
      fi
    fi
  ) 8>"$build/xvfb$tag.lock"
  DISPLAY=$(cat "$build/xvfb$tag.display" 2>/dev/null || true)
  export DISPLAY
fi

# A prefix made before keeps the setting it was made with; the game's own
# (run-game) asks for the one its display needs at every start.
if [ -n "${VK_WINE_MANAGED:-}" ] && [ -f "$WINEPREFIX/user.reg" ] &&
  ! grep -A3 -F '[Software\\Wine\\X11 Driver]' "$WINEPREFIX/user.reg" | grep -qF "\"Managed\"=\"$VK_WINE_MANAGED\""; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$VK_WINE_MANAGED" /f >/dev/null 2>&1
fi

# A program that makes real windows in a prefix other programs used may ask
# for a server of its own: a server kept alive keeps the desktop of the program
# that started it, whatever display that one had.
if [ -n "${VK_FRESH_SERVER:-}" ]; then
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
fi
# Keep the prefix's server (and the services it starts) alive between programs:
# a test run starts many short programs one after another.
wineserver -p60 >/dev/null 2>&1 || true

[ -n "${VK_WINE_LIVE:-}" ] && exec wine "$@"
# Wine's own service processes (desktop, services) outlive the program with
# whatever output it had; the caller (ctest) would wait for them on its pipe.
# So the program writes to files of ours, shown once it has ended.
out=$(mktemp) err=$(mktemp)
if [ -n "$user_display" ] && [ -n "${VK_NEEDS_DISPLAY:-}" ]; then
  # On the user's own display the window tests of both screens take turns
  # (the lock is not passed on to the program, nor to the server it starts).
  flock -o "$build/user-display.lock" wine "$@" >"$out" 2>"$err" </dev/null
else
  wine "$@" >"$out" 2>"$err" </dev/null
fi
rc=$?
cat "$out"; cat "$err" >&2
rm -f "$out" "$err"
exit $rc
