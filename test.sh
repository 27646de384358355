#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all through
# CTest, then fuzzes the loaders for a bounded time.
# Usage: ./test.sh            (ZOR_FUZZ_SECONDS=0 skips fuzzing, ZOR_WINE=0 the Wine test,
#                              ZOR_DOUBLECMD=0 the Double Commander test)
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh test
jobs=$(nproc)
cmake --preset test >/dev/null

# One locale with a decimal comma, so the separator handling is tested for real: compiled into
# the build folder (no root needed) and found through LOCPATH. Here a locale test that finds
# none fails instead of skipping.
locales=build/test/test-locales
if [ ! -e "$locales/de_DE.UTF-8/LC_NUMERIC" ]; then
  mkdir -p "$locales"
  localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >/dev/null 2>&1 || [ -e "$locales/de_DE.UTF-8/LC_NUMERIC" ]
fi
export ZOR_TEST_LOCPATH="$PWD/$locales" ZOR_TEST_LOCALE_REQUIRED=1

# The shared public corpus, where it stands beside the checkout (as in CI), is required: a corpus
# test that cannot find its file fails instead of skipping. A clone without it skips those tests.
if [ -d ../shared/corpus/public ]; then
  export ZOR_TEST_CORPUS_REQUIRED=1
else
  echo "test.sh: no public corpus at ../shared/corpus/public: the corpus tests are skipped" >&2
fi

cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"

# The Linux plug-in inside Double Commander under Xvfb (ZOR_DOUBLECMD=0 skips it).
if [ "${ZOR_DOUBLECMD:-1}" != 0 ]; then
  tests/doublecmd/run-doublecmd-test.sh
fi

# The Windows plug-ins, under Wine (ZOR_WINE=0 skips it).
if [ "${ZOR_WINE:-1}" != 0 ]; then
  tests/wine/run-wine-test.sh
fi

if [ "${ZOR_FUZZ_SECONDS:-60}" != 0 ] && command -v clang++ >/dev/null; then
  scripts/fuzz.sh "${ZOR_FUZZ_SECONDS:-60}"
fi
