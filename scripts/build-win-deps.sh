#!/usr/bin/env bash
# Cross-builds the plug-in's libraries (libjpeg-turbo, libspng, pugixml) as static MinGW-w64
# libraries from Debian's source packages, for i686 and x86_64. zlib comes from libz-mingw-w64-dev.
#
# The machine's own apt configuration is left alone: the source packages are fetched through a
# private sources list (the system's own package mirrors, as deb-src) and a private state folder.
# Results are cached by package version under ZOR_WIN_DEPS_CACHE; a second run builds nothing.
#
# Usage: scripts/build-win-deps.sh [i686|x86_64]...   (default: both)
# Prints nothing but progress; the prefix of an architecture is $cache/<arch>.
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${ZOR_WIN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorquillex/win-deps}
arches=("$@")
[ ${#arches[@]} -eq 0 ] && arches=(i686 x86_64)
packages=(libjpeg-turbo libspng pugixml)

mkdir -p "$cache/apt/lists/partial" "$cache/apt/archives/partial" "$cache/apt/sources.list.d" "$cache/src"

# deb-src entries built from the system's own deb entries (deb822 and one-line forms).
parts="$cache/apt/sources.list.d"
rm -f "$parts"/*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed -e 's/^Types:.*/Types: deb-src/' "$f" > "$parts/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && { grep -E '^deb ' "$f" | sed -e 's/^deb /deb-src /' || true; } >> "$parts/system.list"
done
[ -n "$(cat "$parts"/* 2>/dev/null)" ] || { echo "build-win-deps: no apt sources found on this machine" >&2; exit 1; }

apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$parts"
  -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache::Archives=$cache/apt/archives"
  -o "Dir::State::Status=/var/lib/dpkg/status" -o "APT::Sandbox::User=root")

version_of() {  # the source version apt would fetch, from the private lists
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

need_update=1
for p in "${packages[@]}"; do
  [ -n "$(version_of "$p")" ] || { need_update=1; break; }
  need_update=0
done
if [ $need_update = 1 ]; then
  echo "build-win-deps: reading the source package lists"
  apt-get "${apt_opts[@]}" update -qq
fi

fetch() {  # unpacks package $1 into $cache/src/$1-$version, prints that folder
  local p=$1 v
  v=$(version_of "$p")
  [ -n "$v" ] || { echo "build-win-deps: no source package $p" >&2; return 1; }
  local dir="$cache/src/$p-$v"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$cache/src/tmp" && mkdir -p "$cache/src/tmp"
    (cd "$cache/src/tmp" && apt-get "${apt_opts[@]}" source -qq "$p=$v" >/dev/null 2>&1)
    local unpacked
    unpacked=$(find "$cache/src/tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
    mv "$unpacked" "$dir" && rm -rf "$cache/src/tmp"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

build_cmake() {  # $1 arch, $2 source folder, $3 prefix, rest: cmake options
  local arch=$1 src=$2 prefix=$3
  shift 3
  local bld="$src/build-$arch"
  rm -rf "$bld"
  cmake -Wno-dev -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >/dev/null
  cmake --build "$bld" -j "$(nproc)" >/dev/null
  cmake --install "$bld" >/dev/null
}

for arch in "${arches[@]}"; do
  prefix="$cache/$arch"
  for p in "${packages[@]}"; do
    v=$(version_of "$p")
    stamp="$prefix/.built-$p-$v"
    [ -f "$stamp" ] && continue
    echo "build-win-deps: $p $v for $arch"
    src=$(fetch "$p")
    case "$p" in
      libjpeg-turbo)
        build_cmake "$arch" "$src" "$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
          -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF ;;
      libspng)
        # One C file; its CMake project insists on a shared library, so compile it directly.
        mkdir -p "$prefix/include" "$prefix/lib"
        "$arch-w64-mingw32-gcc-posix" -O2 -DSPNG_STATIC -DSPNG_DISABLE_OPT -c "$src/spng/spng.c" -o "$src/spng-$arch.o"
        "$arch-w64-mingw32-ar" rcs "$prefix/lib/libspng_static.a" "$src/spng-$arch.o"
        cp "$src/spng/spng.h" "$prefix/include/" ;;
      pugixml)
        build_cmake "$arch" "$src" "$prefix" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF ;;
    esac
    touch "$stamp"
  done
done
