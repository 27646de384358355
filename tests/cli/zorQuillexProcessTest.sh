#!/usr/bin/env bash
# quillex as a process, where the system refuses to write: standard output on a full device, a
# report on a full and on a read-only file system. Each must end with status 2, the system's reason
# and nothing left behind. The file systems are small tmpfs mounts in a private mount namespace;
# where the machine allows none, those cases are skipped (status 77) and say so.
# Usage: zorQuillexProcessTest.sh QUILLEX SAMPLE
set -u
quillex=$1
sample=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# expect NAME WANTED-STATUS STATUS ERR-FILE TEXT
expect() {
  if [ "$3" -ne "$2" ] || ! grep -qF -- "$5" "$4"; then
    echo "FAIL: $1: status $3 (wanted $2), standard error:"
    cat "$4"
    failed=1
  else
    echo "ok: $1"
  fi
}

"$quillex" --list "$sample" >/dev/full 2>"$scratch/err"
expect "standard output on a full device" 2 $? "$scratch/err" "cannot write to standard output: No space left on device"

"$quillex" --json "$sample" "$sample" >/dev/full 2>"$scratch/err"
expect "JSON on a full device" 2 $? "$scratch/err" "cannot write to standard output"

# Reports written by worker processes: the batch stops between two reports, no work folder stays.
"$quillex" -j 2 -o "$scratch/jobs" "$sample" "$sample" "$sample" "$sample" >/dev/full 2>"$scratch/err"
expect "reports in workers, standard output on a full device" 2 $? "$scratch/err" \
  "cannot write to standard output: No space left on device"
if ls -A "$scratch/jobs" | grep -q '^\.'; then
  echo "FAIL: a work folder stays: $(ls -A "$scratch/jobs")"
  failed=1
fi

if ! unshare -rm true 2>/dev/null; then
  echo "SKIP: no private mount namespace here (unshare -rm failed): full and read-only file systems not tried"
  [ $failed -eq 0 ] && exit 77
  exit 1
fi

mkdir "$scratch/full" "$scratch/readonly"
# Inside the namespace the mounts vanish with the shell; the results come back through files.
unshare -rm bash -s "$quillex" "$sample" "$scratch" <<'EOF'
quillex=$1 sample=$2 scratch=$3
mount -t tmpfs -o size=12k tmpfs "$scratch/full" || exit 3
mount -t tmpfs -o ro tmpfs "$scratch/readonly" || exit 3
"$quillex" "$sample" -o "$scratch/full/report" >"$scratch/full.out" 2>"$scratch/full.err"
echo $? >"$scratch/full.status"
ls -A "$scratch/full" >"$scratch/full.left"
"$quillex" "$sample" -o "$scratch/readonly/report" >"$scratch/readonly.out" 2>"$scratch/readonly.err"
echo $? >"$scratch/readonly.status"
ls -A "$scratch/readonly" >"$scratch/readonly.left"
EOF
if [ $? -eq 3 ]; then
  echo "SKIP: tmpfs cannot be mounted here: full and read-only file systems not tried"
  [ $failed -eq 0 ] && exit 77
  exit 1
fi

for fs in full readonly; do
  reason="No space left on device"
  [ $fs = readonly ] && reason="Read-only file system"
  expect "report on a $fs file system" 2 "$(cat "$scratch/$fs.status")" "$scratch/$fs.err" "$reason"
  if [ -s "$scratch/$fs.left" ] || [ -s "$scratch/$fs.out" ]; then
    echo "FAIL: the $fs file system keeps: $(cat "$scratch/$fs.left"); printed: $(cat "$scratch/$fs.out")"
    failed=1
  fi
done
exit $failed
