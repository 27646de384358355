#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for a bounded time, seeded with the shared
# public corpus when it is there. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target zorFuzzLoad -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" fuzz-artifacts
seeds=("$work/corpus")
[ -d ../shared/corpus/public ] && seeds+=(../shared/corpus/public)
[ -d samples ] && seeds+=(samples)
# Small files built by hand per format (one folder per format), so each reader is reached early.
for d in fuzz/seeds/*/; do [ -d "$d" ] && seeds+=("$d"); done
# Report pictures go to a scratch folder of their own. No single allocation may exceed what a whole
# file of up to 50 MB may cost the viewer (256 MiB), so an allocation driven by a size read from the
# file is reported as a crash.
TMPDIR="$work" ./build/fuzz/fuzz/zorFuzzLoad -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=256 -max_len=1048576 \
  -timeout=10 -print_final_stats=1 -artifact_prefix=fuzz-artifacts/ "${seeds[@]}"
