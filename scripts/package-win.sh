#!/usr/bin/env bash
# Builds both Windows plug-ins and packs them with an installation file into
# build/zorQuillexWLX.zip: opening the zip in Total Commander offers to install the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-win.sh
python3 - <<'PY'
import zipfile
inf = (
    "[plugininstall]\r\n"
    "description=zorQuillex: every byte of metadata in photos and documents (JPEG, TIFF, PSD, OLE2, RIFF)\r\n"
    "type=wlx\r\n"
    "file=zorQuillexWLX.wlx\r\n"
    "defaultdir=zorQuillex\r\n"
)
with zipfile.ZipFile("build/zorQuillexWLX.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("pluginst.inf", inf)
    z.write("build/win32/src/zorQuillexWLX.wlx", "zorQuillexWLX.wlx")
    z.write("build/win64/src/zorQuillexWLX.wlx64", "zorQuillexWLX.wlx64")
print("build/zorQuillexWLX.zip")
PY
