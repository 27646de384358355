#!/usr/bin/env bash
# The Linux plug-in inside the real file manager: Double Commander's Qt 5 build runs under Xvfb
# with a configuration of its own (a scratch folder, never the user's) that registers
# zorQuillexWLX.wlx as a Lister plug-in, its panel on a folder holding one JPEG of the public
# corpus (the shipped sample without it). The script selects the file and presses F3, as a user
# would, then checks that
#   - the file manager mapped the plug-in into its process and is still running,
#   - a viewer window opened,
#   - the plug-in wrote the report pictures of the file into its temporary folder (so it loaded
#     the file and built its pages),
# then shows the photo in quick view (Ctrl+Q) and closes that too, checking the file manager still
# runs, and leaves screenshots in build/doublecmd/ for a person to look at (the tabs, the table,
# the thumbnail on the third tab, quick view).
# Whether the pages read well is left to that person: nothing here reads pixels.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

scripts/install-deps.sh test
# The file manager loads the plug-in into its own process: the build without sanitizers.
cmake --preset release >/dev/null
cmake --build --preset release --target zorQuillexWLX quillex
plugin="$root/build/release/src/zorQuillexWLX.wlx"
quillex="$root/build/release/src/quillex"

out="$root/build/doublecmd"
rm -rf "$out"
mkdir -p "$out/config" "$out/files" "$out/tmp" "$out/home"
photo="$root/../shared/corpus/public/ExifTool.jpg"
[ -f "$photo" ] || photo="$root/samples/zorQuillex-sample.jpg"
# A link, so no corpus file is copied anywhere.
ln -s "$photo" "$out/files/$(basename "$photo")"
# What the plug-in hands this host when it is added: the registry's string with its quoted space
# written as a code (the file manager's parser splits at spaces and would refuse the whole string).
detect=$("$quillex" --detect-string | sed 's/=" "/=32/g')

xml_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'; }
cat > "$out/config/doublecmd.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<doublecmd DCVersion="1.0.10" ConfigVersion="13">
  <Plugins>
    <WlxPlugins>
      <WlxPlugin Enabled="True">
        <Name>zorQuillexWLX</Name>
        <Path>$(printf '%s' "$plugin" | xml_escape)</Path>
        <DetectString>$(printf '%s' "$detect" | xml_escape)</DetectString>
      </WlxPlugin>
    </WlxPlugins>
  </Plugins>
</doublecmd>
EOF

cat > "$out/drive.sh" <<'EOF'
#!/usr/bin/env bash
# Runs inside Xvfb: starts the file manager, opens the viewer, takes the screenshot.
set -u
out=$1
HOME="$out/home" TMPDIR="$out/tmp" doublecmd --no-splash --config-dir="$out/config" -L "$out/files" \
  -R "$out/files" > "$out/doublecmd.log" 2>&1 &
pid=$!
main=""
for _ in $(seq 60); do
  main=$(xdotool search --onlyvisible --name "Double Commander" 2>/dev/null | head -1) && [ -n "$main" ] && break
  sleep 0.5
done
[ -n "$main" ] || { echo "doublecmd-test: the file manager's window did not appear"; kill $pid; exit 1; }
sleep 2
# No window manager runs: the pointer over the window gives it the keyboard, a click into the
# left panel's list (below its two lines) the focus; the photo is the line below "..".
eval "$(xdotool getwindowgeometry --shell "$main")"
X0=$X Y0=$Y W0=$WIDTH H0=$HEIGHT
echo "main window: ${W0}x${H0} at $X0,$Y0" >> "$out/drive.log"
xdotool mousemove $((X0 + W0 / 4)) $((Y0 + H0 * 3 / 5)) click 1
sleep 0.5
xdotool key --clearmodifiers Home Down
sleep 0.5
xdotool key --clearmodifiers F3
# The viewer is the file manager's other visible top-level window.
viewer=""
for _ in $(seq 40); do
  for w in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
    [ "$w" = "$main" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -ge 200 ] && [ "$HEIGHT" -ge 150 ]; then viewer=$w; break; fi
  done
  [ -n "$viewer" ] && break
  sleep 0.5
done
if [ -n "$viewer" ]; then
  echo "viewer window: $(xdotool getwindowname "$viewer")" >> "$out/drive.log"
  # Without a window manager it opens where it likes, partly off the screen: put it in full view.
  xdotool windowmove "$viewer" 0 0
  xdotool windowsize "$viewer" 1200 760
fi
sleep 3
import -window root "$out/doublecmd-viewer.png"
# The third tab of the photo holds its JFXX thumbnail, a picture read from the report folder; the
# tab's place follows from the window placed above (a picture for a person, not a check).
if [ -n "$viewer" ]; then
  xdotool mousemove 129 37 click 1
  sleep 2
  import -window root "$out/doublecmd-viewer-tab3.png"
fi
status=0
if [ -z "$viewer" ]; then echo "doublecmd-test: no viewer window opened"; status=1; fi
if ! grep -q zorQuillexWLX.wlx "/proc/$pid/maps" 2>/dev/null; then
  echo "doublecmd-test: the plug-in is not loaded in the file manager"; status=1
fi
if ! kill -0 $pid 2>/dev/null; then echo "doublecmd-test: the file manager is gone"; status=1; fi
ls "$out/tmp" > "$out/report-files.txt" 2>/dev/null
# Escape typed into the viewer passes through the plug-in's page to the file manager, which closes
# the viewer and with it the plug-in's window (ListCloseWindow); the file manager runs on.
if [ -n "$viewer" ]; then
  xdotool mousemove 600 400 click 1
  sleep 0.5
  xdotool key --clearmodifiers Escape
  sleep 1.5
  import -window root "$out/after-escape.png"
  if xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -qx "$viewer"; then
    echo "doublecmd-test: Escape in the plug-in's page did not reach the viewer"; status=1
  fi
fi
if ! kill -0 $pid 2>/dev/null; then echo "doublecmd-test: the file manager died closing the viewer"; status=1; fi
# Quick view (Ctrl+Q): the plug-in's window inside the main window's other panel, then closed again.
xdotool mousemove $((X0 + W0 / 4)) $((Y0 + H0 * 3 / 5))
xdotool key --clearmodifiers ctrl+q
sleep 3
import -window root "$out/doublecmd-quickview.png"
xdotool key --clearmodifiers ctrl+q
sleep 1
if ! kill -0 $pid 2>/dev/null; then echo "doublecmd-test: the file manager died in quick view"; status=1; fi
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit $status
EOF
chmod +x "$out/drive.sh"

echo "== Double Commander with the Qt plug-in: $(basename "$photo")"
status=0
timeout 180 xvfb-run -a -s "-screen 0 1280x800x24" "$out/drive.sh" "$out" || status=1
if [ "$(basename "$photo")" = ExifTool.jpg ] && ! grep -q . "$out/report-files.txt"; then
  # Its JFXX thumbnail is written out as a report picture when its page is built.
  echo "doublecmd-test: the plug-in wrote no report picture for the photo"
  status=1
fi
echo "screenshot: $out/doublecmd-viewer.png"
exit $status
