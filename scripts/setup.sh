#!/usr/bin/env bash
# Installs what the build and the tests need, only what is missing, quietly.
# Safe to run again: every step checks first.
set -euo pipefail

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then echo sudo; else
      echo "setup: missing packages and not root: $*" >&2; exit 1; fi
  fi
}

missing=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

want=(cmake ninja-build ccache g++ g++-multilib g++-mingw-w64-i686 mingw-w64-i686-dev
      googletest libbenchmark-dev:i386 xvfb xauth x11-utils locales fonts-arphic-uming
      wine wine32:i386 wine64)
for p in "${want[@]}"; do have_pkg "$p" || missing+=("$p"); done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=$(need_root "${missing[*]}")
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The host sanitizer build needs the 32-bit benchmark library too; Debian ships
# only the native one, so the host benchmarks are built from source when needed
# (see cmake/Benchmark.cmake).

# Big5 under Wine comes from the Unix locale.
if ! locale -a 2>/dev/null | grep -qi '^zh_TW\.utf8$'; then
  SUDO=$(need_root locale)
  $SUDO sed -i 's/^# *zh_TW.UTF-8 UTF-8/zh_TW.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_TW.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_TW.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
