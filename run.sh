#!/usr/bin/env bash
# Builds quillex in Release and runs it. FILE and -o DIR are taken relative to the folder you run
# this from, as quillex itself takes them; with no arguments it renders the shipped sample into
# out/ of the project.
# Usage: ./run.sh [FILE...] [-o DIR] [other quillex options]
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
quillex=$root/build/release/src/quillex

(
  cd "$root"
  scripts/install-deps.sh release
  echo "Building quillex in $root/build/release (the first build takes a few minutes)..." >&2
  cmake --preset release >/dev/null
  cmake --build --preset release --target quillex
) >&2

if [ $# -eq 0 ]; then
  set -- "$root/samples/zorQuillex-sample.jpg" -o "$root/out/zorQuillex-sample.jpg.quillex"
fi
status=0
"$quillex" "$@" || status=$?
if [ $status -eq 0 ]; then
  case " $* " in
    *" --list "* | *" --json "* | *" --help "* | *" --version "* | *" --detect-string "*) ;;
    *) echo "Report pages written: open an index.html printed above in a browser." >&2 ;;
  esac
fi
exit $status
