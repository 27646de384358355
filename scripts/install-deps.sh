#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [release|qt|test|bench|windows]
set -euo pipefail

kind=${1:-release}
packages=(cmake ninja-build g++ pkg-config libjpeg62-turbo-dev libspng-dev zlib1g-dev libpugixml-dev)
case "$kind" in
  # Qt 5 for the Linux plug-in and its host test; the file manager, a display without a screen
  # and the tools that drive it and take its picture for the end-to-end check.
  test) packages+=(libgtest-dev libgmock-dev clang libclang-rt-14-dev locales
    qtbase5-dev doublecmd-qt xvfb xauth xdotool imagemagick) ;;
  qt) packages+=(qtbase5-dev) ;;
  bench) packages+=(libbenchmark-dev exiv2 libimage-exiftool-perl) ;;  # the last two for bench/compare.sh only
  windows) packages=(cmake ninja-build g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev) ;;
  wine)
    # 32-bit Windows programs need the i386 side of Wine.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      [ "$(id -u)" -eq 0 ] && dpkg --add-architecture i386 || sudo dpkg --add-architecture i386
      force_update=1
    fi
    packages=(wine wine32:i386 wine64 xvfb xauth python3) ;;
esac

force_update=${force_update:-0}
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ "$force_update" = 0 ] && exit 0
[ ${#missing[@]} -eq 0 ] && missing=(wine)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
