#!/usr/bin/env bash
# Where the CPU goes per frame, the page against the desktop, like for like (bench_web.sh's
# llvmpipe mode: the page headful on ANGLE over GL over Mesa's llvmpipe, the desktop on llvmpipe,
# both at 1280 x 800 with the 3D at full size, on the same THREADS processors): each runs the
# ring course with the autopilot while `perf record -a` samples those processors (cpu-clock, so
# idle time is sampled too) for SECONDS, and the samples are summed by process and thread. A
# browser process is named by its --type (gpu-process, renderer; the browser's is "browser"), a
# thread by its name; the llvmpipe raster threads are one row. Prints CPU ms per frame shown, the
# frame rate being the run's. Needs perf and root (or perf_event_paranoid <= 0), build/ and
# build-web/ as bench_web.sh does.
# Usage: bench/bench_web_threads.sh [SECONDS] [THREADS]   (env: UPDRAFT_CPUS, a taskset list)
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${UPDRAFT_WEB_DIR:-$PWD/build-web}"
SECONDS_RUN="${1:-5}"
THREADS="${2:-2}"
CPUS="${UPDRAFT_CPUS:-0-$((THREADS - 1))}"
PLAYWRIGHT="$OUT/node/node_modules/playwright-core"
# Seconds from starting a side to sampling it (loaded, flying); the desktop's flight is about as
# long as bench_web.sh's, the sampled seconds within it at ~150 fps (ended early: idle shows it).
PAGE_LEAD=10 DESKTOP_LEAD=2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 1\nframes %s\n' \
    "$(((SECONDS_RUN + DESKTOP_LEAD + 1) * 150))" > "$work/script"

# Samples SECONDS of the processors LEAD seconds from now, with the processes' command lines.
sample() {
    sleep "$2"
    ps -eo pid=,args= > "$work/$1.ps"
    perf record -q -a -e cpu-clock -C "$CPUS" -o "$work/$1.perf" -- sleep "$SECONDS_RUN" \
        >/dev/null 2>&1
    perf script -i "$work/$1.perf" -F pid,tid,comm 2>/dev/null > "$work/$1.samples"
}

sample desktop "$DESKTOP_LEAD" &
LP_NUM_THREADS="$THREADS" taskset -c "$CPUS" xvfb-run -a -s "-screen 0 1280x800x24" \
    build/app/updraft --script "$work/script" --bench 2>/dev/null | tail -1 > "$work/desktop.json"
wait
sample page "$PAGE_LEAD" &
LP_NUM_THREADS="$THREADS" WEB_GL=llvmpipe taskset -c "$CPUS" xvfb-run -a \
    -s "-screen 0 1600x1000x24" node bench/web_frame_rate.mjs "$OUT/site" "$PLAYWRIGHT" \
    "$((PAGE_LEAD + SECONDS_RUN - 3))" 1280x800 renderScale=1 > "$work/page.json"
wait
ncpus=$(python3 -c "import sys; print(sum(int(b) - int(a) + 1 if '-' in r else 1 for r in sys.argv[1].split(',') for a, _, b in [r.partition('-')]))" "$CPUS")
python3 - "$work" "$ncpus" <<'PY'
import collections, json, re, sys
work, ncpus = sys.argv[1], int(sys.argv[2])
fps = {side: json.load(open(f"{work}/{side}.json"))["bench"]["fps"] for side in ("desktop", "page")}

def rows(side):
    kinds = {}
    for line in open(f"{work}/{side}.ps"):
        pid, _, args = line.strip().partition(" ")
        m = re.search(r"--type=([\w-]+)", args)
        kinds[pid] = m.group(1) if m else args.split()[0].rsplit("/", 1)[-1] if args else "?"
    count = collections.Counter()
    for line in open(f"{work}/{side}.samples"):
        m = re.match(r"\s*(.+?)\s+(\d+)/(\d+)\s*$", line)
        if not m: continue
        comm, pid, tid = m.groups()
        if pid == "0": name = "idle"
        else:
            thread = "llvmpipe" if comm.startswith("llvmpipe") else "main" if pid == tid else comm
            kind = kinds.get(pid, comm)
            name = f"{'browser' if kind == 'chromium' else kind}/{thread}"
        count[name] += 1
    return count, sum(count.values())

for side in ("desktop", "page"):
    count, total = rows(side)
    # Each sample is a tick of one processor: a row's share of all the processors' time.
    per_frame = ncpus * 1000 / fps[side]
    print(f"{side}: {fps[side]:.1f} fps; CPU ms per frame on {ncpus} processors ({per_frame:.1f} in all):")
    for name, n in count.most_common(12):
        print(f"  {name:32s} {n / total * per_frame:6.2f}  ({100 * n / total:4.1f} %)")
PY
