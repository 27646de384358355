#!/usr/bin/env bash
# The Windows plug-ins under Wine: builds both, builds a host program per bitness, and lets it drive
# each plug-in as the file manager would, on the shipped sample and the public corpus. Wine runs
# without its HTML engine, so the pages cannot render; the tabs must work all the same. Leaves a
# screenshot of each viewer in build/wine/ for a person to look at.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

scripts/install-deps.sh wine
scripts/build-win.sh

out="$root/build/wine"
mkdir -p "$out"

corpus="$root/../shared/corpus/public"
# The tabs each file must show, written down by hand from the file's own segments (not asked of
# quillex): the sample holds JFIF, APP1 "Exif" and a comment, NikonD70.jpg JFIF and APP1 "Exif".
# The second file is the sample, whose EXIF thumbnail is written as a report picture.
file2="$root/samples/zorQuillex-sample.jpg"
captions2="JFIF|EXIF|COMMENT"
pictures2=1
file1="$file2"
captions1="$captions2"
[ -f "$corpus/NikonD70.jpg" ] && file1="$corpus/NikonD70.jpg" && captions1="JFIF|EXIF"
damaged=()
head -c 700 "$file2" > "$out/truncated.jpg" && damaged+=("$out/truncated.jpg")
{ printf '\xFF\xD8\xFF\xE1\x00\x02'; head -c 4096 /dev/urandom; } > "$out/garbage.jpg" && damaged+=("$out/garbage.jpg")
[ -f "$corpus/InDesign.indd" ] && damaged+=("$corpus/InDesign.indd")
# RIFF files load (and are shown) like any other; a cut one must not take the host down.
[ -f "$corpus/RIFF.avi" ] && head -c 400 "$corpus/RIFF.avi" > "$out/truncated.avi" && damaged+=("$corpus/RIFF.avi" "$out/truncated.avi")

# The whole detect string of the eight file classes, written out rather than asked of our own code.
detect='([0]=255&[1]=216&[2]=255)|([0]="8"&[1]="B"&[2]="P"&[3]="S")|([0]="I"&[1]="I")|([0]="M"&[1]="M")|([0]=208&[1]=207&[2]=17&[3]=224&[4]=161&[5]=177&[6]=26&[7]=225)|([0]="R"&[1]="I"&[2]="F"&[3]="F")|([0]="R"&[1]="I"&[2]="F"&[3]="F"&[8]="P"&[9]="A"&[10]="L"&[11]=" ")|([0]="R"&[1]="I"&[2]="F"&[3]="F"&[8]="A"&[9]="C"&[10]="O"&[11]="N")|MULTIMEDIA'

winpath() { printf 'Z:%s' "${1//\//\\}"; }

export WINEPREFIX="$out/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
[ -d "$WINEPREFIX" ] || xvfb-run -a wineboot --init >/dev/null 2>&1 || true

status=0
for arch in i686 x86_64; do
  case "$arch" in i686) plugin=build/win32/src/zorQuillexWLX.wlx ;; x86_64) plugin=build/win64/src/zorQuillexWLX.wlx64 ;; esac
  host="$out/zorWineHost-$arch.exe"
  "$arch-w64-mingw32-g++-posix" -std=c++20 -O1 -static -o "$host" tests/wine/zorWineHost.cpp -lcomctl32 -lgdi32
  # The browser's container on its own: the service it hands out, the URLs it maps.
  site="$out/zorWineSiteTest-$arch.exe"
  "$arch-w64-mingw32-g++-posix" -std=c++20 -O1 -static -Isrc -o "$site" tests/wine/zorWineSiteTest.cpp \
    src/shell/ui/win32/zorWin32ReportSite.cpp -lole32 -loleaut32 -luuid
  echo "== Wine report-site test, $arch"
  if ! timeout 120 xvfb-run -a wine "$site"; then status=1; fi
  # The next program needs a Wine session on its own display: end this one (its services would
  # keep it, and its display, alive).
  wineserver -k 2>/dev/null || true
  args=("$(winpath "$root/$plugin")" "$(winpath "$out/viewer-$arch.bmp")"
    "$(winpath "$file1")" "$captions1" "$(winpath "$file2")" "$captions2" "$pictures2"
    "$detect")
  for d in "${damaged[@]}"; do args+=("$(winpath "$d")"); done
  echo "== Wine host test, $arch: $plugin"
  if ! timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" wine "$host" "${args[@]}"; then status=1; fi
  python3 tests/wine/bmp-to-png.py "$out/viewer-$arch.bmp" "$out/viewer-$arch.png" || true
done
exit $status
