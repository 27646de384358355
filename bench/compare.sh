#!/usr/bin/env bash
# Time of quillex's full report (every page and picture) against the text dumps of exiv2 and
# exiftool, over the same corpus files in one run, on one core.
#
# Usage: bench/compare.sh [-q QUILLEX] [-c CORPUS] [-n REPEAT] [-r ROUNDS] [-m MODE] [-w]
#   QUILLEX  the quillex to time (default: build/release/src/quillex, else build/bench/src/quillex)
#   CORPUS   folder of files, searched recursively (default: ../shared/corpus/public beside the
#            repository or its worktree folder)
#   REPEAT   how often each file is named on one command line (default 40, through links of
#            distinct names): process start-up is spread over REPEAT files, as in a batch
#   ROUNDS   each measurement is taken ROUNDS times and the best kept (default 5): the machine is
#            shared, so the least disturbed round says most about the program
#   MODE     what quillex does: pages (default: the full report), tags (--tags) or json (--json),
#            which print to standard output (thrown away) and write nothing
#   -w       the whole corpus only, without the table per file
#
# Every tool runs pinned to core 0 (taskset -c 0), quillex writing into a tmpfs folder. Two clocks:
# wall time, and CPU time (user + system of the tool's process). On a busy machine the pinned
# process waits for its core and wall time mostly measures the neighbours; CPU time does not.
# Per file: ms per file of each tool (wall, then CPU), quillex's pages and peak memory (KiB, one
# process over one file) and the ratios quillex/exiv2. Then the whole corpus in one process per tool,
# and the file with the most pages; last the floor: what writing the same folders and files costs a
# writer that does nothing else (bench/zorWriteFloor.cpp, compiled with $CXX or c++). Needs exiv2
# and exiftool (scripts/install-deps.sh bench), taskset, python3 and GNU time.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
quillex=""
corpus=""
repeat=40
rounds=5
mode=pages
whole=0
while getopts "q:c:n:r:m:w" opt; do
  case $opt in
    q) quillex=$OPTARG ;;
    c) corpus=$OPTARG ;;
    n) repeat=$OPTARG ;;
    r) rounds=$OPTARG ;;
    m) mode=$OPTARG ;;
    w) whole=1 ;;
    *) sed -n '2,24p' "$0" >&2; exit 2 ;;
  esac
done
case $mode in
  pages|tags|json) ;;
  *) echo "compare: MODE is pages, tags or json" >&2; exit 2 ;;
esac
if [ -z "$quillex" ]; then
  for q in "$repo/build/release/src/quillex" "$repo/build/bench/src/quillex"; do
    [ -x "$q" ] && { quillex=$q; break; }
  done
fi
if [ -z "$corpus" ]; then
  for c in "$repo/../shared/corpus/public" "$repo/../../shared/corpus/public"; do
    [ -d "$c" ] && { corpus=$(cd "$c" && pwd); break; }
  done
fi
[ -x "$quillex" ] || { echo "compare: no quillex (build the release preset or pass -q)" >&2; exit 2; }
[ -d "$corpus" ] || { echo "compare: no corpus folder (pass -c)" >&2; exit 2; }
for tool in exiv2 exiftool taskset python3; do
  command -v $tool >/dev/null || { echo "compare: $tool missing (scripts/install-deps.sh bench)" >&2; exit 2; }
done

out=$(mktemp -d "${TMPDIR:-/dev/shm}/zorCompare.XXXXXX")
trap 'rm -rf "$out"' EXIT
# The floor: quillex's output written again by a writer that does nothing else.
floor="$out/zorWriteFloor"
"${CXX:-c++}" -O2 -std=c++20 -o "$floor" "$repo/bench/zorWriteFloor.cpp"

exec python3 - "$quillex" "$corpus" "$repeat" "$rounds" "$out" "$floor" "$mode" "$whole" <<'PYTHON'
import os, resource, shutil, subprocess, sys, time

quillex, corpus, repeat, rounds, out, floor = (sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]),
                                                sys.argv[5], sys.argv[6])
mode, whole = sys.argv[7], sys.argv[8] == "1"
files = sorted(os.path.join(d, f) for d, _, names in os.walk(corpus) for f in names)

# Each file is named REPEAT times through links of distinct names, as a batch of different files
# would be: quillex gives every name its own folder, so repeats neither overwrite one another's
# pages nor make the picture names pile up in one folder.
links = os.path.join(out, "in")
os.makedirs(links)
def linked(path, k):
    link = os.path.join(links, "%03d-%s" % (k, os.path.relpath(path, corpus).replace(os.sep, "_")))
    if not os.path.lexists(link):
        os.symlink(path, link)
    return link

def command(tool, args):
    if tool == "quillex" and mode != "pages":
        return [quillex, "--" + mode] + args
    if tool == "quillex":
        return [quillex, "-o", os.path.join(out, "q")] + args
    if tool == "exiv2":
        return ["exiv2", "-pa"] + args
    return ["exiftool", "-a", "-G1", "-s"] + args

def best(tool, args):
    """Best wall and best CPU seconds of ROUNDS runs of the tool over args, on core 0."""
    walls, cpus = [], []
    for _ in range(rounds):
        shutil.rmtree(os.path.join(out, "q"), ignore_errors=True)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        subprocess.run(["taskset", "-c", "0"] + command(tool, args), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        walls.append(time.perf_counter() - t0)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return min(walls), min(cpus)

def peak_kib(path):
    # GNU time: its child is small before it becomes quillex, so the peak is quillex's own.
    shutil.rmtree(os.path.join(out, "q"), ignore_errors=True)
    rss = os.path.join(out, "rss")
    subprocess.run(["/usr/bin/time", "-o", rss, "-f", "%M"] + command("quillex", [path]),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(rss) as f:
        return int(f.read().split()[-1])

def ms(seconds, n):
    return "%.3f" % (seconds / n * 1000)

def ratio(a, b):
    return "%.2f" % (a / b) if b > 0 else "-"

print("quillex: %s (%s)\ncorpus:  %s (%d files)\neach file named %d times per process, best of %d rounds, core 0\n"
      % (quillex, mode, corpus, len(files), repeat, rounds))
print("%-36s %5s %8s %8s %8s %8s %8s %8s %7s %7s %7s" % ("file", "pages", "q wall", "ex2 wall", "etl wall",
      "q cpu", "ex2 cpu", "etl cpu", "q KiB", "q/ex2 w", "q/ex2 c"))
heaviest, heaviest_pages, worst_kib = None, -1, 0
for path in ([] if whole else files):
    listed = subprocess.run([quillex, "--list", path], capture_output=True, text=True).stdout
    pages = len(listed.splitlines())
    args = [linked(path, k) for k in range(repeat)]
    q, e, x = best("quillex", args), best("exiv2", args), best("exiftool", args)
    kib = peak_kib(path)
    worst_kib = max(worst_kib, kib)
    name = os.path.relpath(path, corpus)
    print("%-36s %5d %8s %8s %8s %8s %8s %8s %7d %7s %7s" % (name[:36], pages, ms(q[0], repeat), ms(e[0], repeat),
          ms(x[0], repeat), ms(q[1], repeat), ms(e[1], repeat), ms(x[1], repeat), kib, ratio(q[0], e[0]),
          ratio(q[1], e[1])))
    if pages > heaviest_pages:
        heaviest, heaviest_pages, heaviest_row = path, pages, (q, e)
    sys.stdout.flush()

everything = [linked(path, k) for k in range(repeat) for path in files]
n = len(everything)
q, e, x = best("quillex", everything), best("exiv2", everything), best("exiftool", everything)
print("\nwhole corpus, %d files per process, ms per file:" % n)
print("  wall: quillex %s, exiv2 %s, exiftool %s; quillex/exiv2 %s, quillex/exiftool %s"
      % (ms(q[0], n), ms(e[0], n), ms(x[0], n), ratio(q[0], e[0]), ratio(q[0], x[0])))
print("  CPU:  quillex %s, exiv2 %s, exiftool %s; quillex/exiv2 %s, quillex/exiftool %s"
      % (ms(q[1], n), ms(e[1], n), ms(x[1], n), ratio(q[1], e[1]), ratio(q[1], x[1])))
if whole or mode != "pages":
    sys.exit(0)
(hq, he) = heaviest_row
print("heaviest file (most pages): %s, %d pages; quillex/exiv2 wall %s, CPU %s"
      % (os.path.relpath(heaviest, corpus), heaviest_pages, ratio(hq[0], he[0]), ratio(hq[1], he[1])))
print("largest peak memory of quillex over one file: %d KiB" % worst_kib)

def write_floor(args):
    """Best wall and CPU seconds of writing quillex's output for args again, with nothing else."""
    shutil.rmtree(os.path.join(out, "q"), ignore_errors=True)
    subprocess.run(command("quillex", args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = subprocess.run(["taskset", "-c", "0", floor, os.path.join(out, "q"), os.path.join(out, "f"),
                             str(rounds)], capture_output=True, text=True, check=True).stdout.split()
    return float(result[0]), float(result[1]), int(result[2]), int(result[3])

# No program writing these pages and pictures as files can go below the system's cost of creating
# them, so the ratios are set beside that floor.
print("\nfloor: quillex's output written again by a writer doing nothing else (folders, then files)")
for label, args, e in (("whole corpus", everything, e), ("heaviest file",
                       [linked(heaviest, k) for k in range(repeat)], heaviest_row[1])):
    wall, cpu, folders, written = write_floor(args)
    print("  %s: %d folders, %d files; wall %s ms per file (%s of exiv2), CPU %s (%s of exiv2)"
          % (label, folders, written, ms(wall, len(args)), ratio(wall, e[0]), ms(cpu, len(args)), ratio(cpu, e[1])))
PYTHON
