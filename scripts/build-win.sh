#!/usr/bin/env bash
# Cross-builds the Windows plug-in (32- and 64-bit) with MinGW-w64 into build/win32 and build/win64.
# Usage: scripts/build-win.sh [i686|x86_64]...   (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."
arches=("$@")
[ ${#arches[@]} -eq 0 ] && arches=(i686 x86_64)
scripts/install-deps.sh windows
scripts/build-win-deps.sh "${arches[@]}"
cache=${ZOR_WIN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorquillex/win-deps}
for arch in "${arches[@]}"; do
  case "$arch" in i686) dir=build/win32 ;; x86_64) dir=build/win64 ;; *) echo "unknown $arch" >&2; exit 2 ;; esac
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-$arch.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DZOR_WIN_DEPS_PREFIX="$cache/$arch" -DZOR_BUILD_TESTS=OFF >/dev/null
  cmake --build "$dir" -j "$(nproc)"
done
