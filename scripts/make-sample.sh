#!/usr/bin/env bash
# Regenerates samples/zorQuillex-sample.jpg from scripts/make-sample.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -o "$tmp/make-sample" scripts/make-sample.cpp -ljpeg
"$tmp/make-sample" samples/zorQuillex-sample.jpg
