#!/usr/bin/env bash
# Builds the Linux plug-in for Double Commander's Qt 5 build (and other Qt 5 hosts of Lister
# plug-ins): installs what is missing, builds build/release/src/zorQuillexWLX.wlx in Release.
# Usage: scripts/build-qt.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh qt
cmake --preset release >/dev/null
cmake --build --preset release --target zorQuillexWLX -j "$(nproc)"
echo "$(pwd)/build/release/src/zorQuillexWLX.wlx"
