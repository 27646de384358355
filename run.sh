#!/usr/bin/env bash
# Builds quillex in Release and renders the report of FILE (default: the shipped sample).
# Usage: ./run.sh [FILE] [-o DIR]
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/install-deps.sh release
cmake --preset release >/dev/null
cmake --build --preset release --target quillex >/dev/null

file=${1:-$root/samples/zorQuillex-sample.jpg}
shift || true
out=()
if [ $# -eq 0 ]; then out=(-o "$root/out/$(basename "$file").quillex"); fi
status=0
"$root/build/release/src/quillex" "$file" "${out[@]}" "$@" || status=$?
if [ $status -eq 0 ]; then echo "Report pages written: open the index.html printed above in a browser."; fi
exit $status
