#!/usr/bin/env bash
# Installs what the build and the tests need, only what is missing, quietly.
# Safe to run again: every step checks first.
set -euo pipefail

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
updated=
apt_update() { if [ -z "$updated" ]; then $SUDO apt-get update -qq >/dev/null; updated=1; fi; }
install_missing() {
  local missing=() p
  for p in "$@"; do have_pkg "$p" || missing+=("$p"); done
  if [ ${#missing[@]} -gt 0 ]; then
    apt_update
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# The backports entry, taken from the machine's own entry for the release's
# main archive (its mirror and signing key), in the deb822 form.
backports_source() {
  local f uris= suites= signed= line
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # One stanza per paragraph: remember it, judge it at its end.
    while IFS= read -r line || [ -n "$line" ]; do
      case "$line" in
        URIs:*) uris=${line#URIs:} ;;
        Suites:*) suites=" ${line#Suites:} " ;;
        Signed-By:*) signed=${line#Signed-By:} ;;
        "")
          if [ -n "$uris" ] && [[ "$suites" == *" $codename "* ]]; then break 2; fi
          uris= suites= signed= ;;
      esac
    done < "$f"
    if [ -n "$uris" ] && [[ "$suites" == *" $codename "* ]]; then break; fi
    uris= suites= signed=
  done
  if [ -z "$uris" ]; then
    # The one-line form: deb [options] URI suite components.
    uris=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v s="$codename" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while (i <= NF && $i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
        if ($(i + 1) == s) { print " " $i; exit } }')
  fi
  [ -n "$codename" ] && [ -n "$uris" ] || return 1
  printf 'Types: deb\nURIs:%s\nSuites: %s-backports\nComponents: main\n' "$uris" "$codename"
  [ -z "$signed" ] || printf 'Signed-By:%s\n' "$signed"
}

# 1. Native tools.
install_missing cmake ninja-build ccache g++ g++-multilib g++-mingw-w64-i686 mingw-w64-i686-dev \
  googletest xvfb xauth x11-utils locales fonts-arphic-uming libboost-dev lld

# 2. 32-bit programs. Some kernels (virtual machines among them) cannot run i386
#    binaries, and both the host test build and 32-bit Wine are i386. Then they
#    run under qemu's user-mode emulator; the backported qemu is the one that is
#    fast enough for Wine (the older one spends a minute starting each program).
probe=$(mktemp -d)
printf '.globl _start\n_start: movl $1,%%eax\nxorl %%ebx,%%ebx\nint $0x80\n' > "$probe/p.s"
gcc -m32 -nostdlib -static -o "$probe/p" "$probe/p.s"
if [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ] || ! "$probe/p" 2>/dev/null; then
  if ! grep -rqs -- "$codename-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    entry=$(backports_source) || { echo "setup: no Debian package source to take the backports from" >&2; exit 1; }
    printf '%s\n' "$entry" | $SUDO tee /etc/apt/sources.list.d/vk-backports.sources >/dev/null
    updated=
  fi
  ver=$(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null || true)
  fresh=
  case "$ver" in
    1:[0-7].*|"")
      apt_update
      $SUDO apt-get install -y -qq --no-install-recommends -t "$codename-backports" qemu-user-static >/dev/null
      fresh=1 ;;
  esac
  [ -e /proc/sys/fs/binfmt_misc/register ] || $SUDO mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  # The entry keeps the interpreter it was registered with open: renew it after an upgrade.
  if [ -n "$fresh" ] && [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ]; then
    echo -1 | $SUDO tee /proc/sys/fs/binfmt_misc/qemu-i386 >/dev/null
  fi
  [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ] || printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
    | $SUDO tee /proc/sys/fs/binfmt_misc/register >/dev/null
  "$probe/p" || { echo "setup: cannot run 32-bit programs" >&2; exit 1; }
fi
rm -rf "$probe"

# 3. Wine (32-bit) and the 32-bit benchmark library for the host build.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  updated=
fi
install_missing wine wine32:i386 wine64 libbenchmark-dev:i386 zlib1g-dev:i386

# 4. Big5 under Wine comes from the Unix locale.
if ! locale -a 2>/dev/null | grep -qi '^zh_TW\.utf8$'; then
  $SUDO sed -i 's/^# *zh_TW.UTF-8 UTF-8/zh_TW.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_TW.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_TW.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
