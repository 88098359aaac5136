#!/usr/bin/env bash
# Start-up as a player waits for it: milliseconds from starting the program to its first frame
# shown, in a plain window (Mesa's software GL with two raster threads, 1280 x 800 under Xvfb).
# Each run is timed from outside, from the fork to the game's "first frame shown" log line
# (which the game also counts from its process's start: both are printed), then the game is
# ended. Needs build/ (tools/test.sh). Usage: bench/bench_startup.sh [RUNS] (default 10)
# With UPDRAFT_BIN_B set to a second build of the game, each run is a pair, the two builds in
# turn (which goes first alternates), and the median ratio B/A of the pairs is printed too.
set -euo pipefail
cd "$(dirname "$0")/.."
export UPDRAFT_RUNS="${1:-10}"
export UPDRAFT_BIN="${UPDRAFT_BIN:-build/app/updraft}"
export UPDRAFT_BIN_B="${UPDRAFT_BIN_B:-}"
export LP_NUM_THREADS=2
exec xvfb-run -a -s "-screen 0 1280x800x24" python3 - <<'PY'
import os, re, shutil, signal, statistics, subprocess, tempfile, time

def start_up(binary):
    data = tempfile.mkdtemp()
    began = time.monotonic()
    game = subprocess.Popen([binary, "--data-dir", data], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    outside = logged = None
    for line in game.stderr:
        if m := re.match(r"first frame shown (\d+) ms", line):
            outside, logged = (time.monotonic() - began) * 1000, int(m.group(1))
            break
    game.send_signal(signal.SIGTERM)
    game.communicate()
    shutil.rmtree(data, ignore_errors=True)
    if outside is None:
        raise SystemExit(f"{binary}: no first-frame line")
    return outside, logged

runs = int(os.environ["UPDRAFT_RUNS"])
builds = [os.environ["UPDRAFT_BIN"]] + ([os.environ["UPDRAFT_BIN_B"]] if os.environ["UPDRAFT_BIN_B"] else [])
results = [[] for _ in builds]
for i in range(runs):
    for k in (range(len(builds)) if i % 2 == 0 else reversed(range(len(builds)))):
        results[k].append(start_up(builds[k]))
for name, res in zip("AB", results):
    outside, logged = [r[0] for r in res], [r[1] for r in res]
    print(f"{name} first frame median {statistics.median(outside):5.0f} ms from the fork "
          f"(min {min(outside):.0f}, max {max(outside):.0f}, {runs} runs); "
          f"the game's own figure median {statistics.median(logged):.0f} ms")
if len(results) == 2:
    ratio = statistics.median(b[0] / a[0] for a, b in zip(*results))
    print(f"B/A {ratio:.3f}")
PY
