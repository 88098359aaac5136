#!/usr/bin/env bash
# Frames per second of the real scenes in a window as a player sees them: Mesa's software GL
# with two raster threads, 1280 x 800 under Xvfb, the autopilot flying. Each scene runs RUNS
# times (default 5), one after the other in turn, and its median is printed; needs build/
# (tools/test.sh). Usage: bench/bench_window.sh [RUNS] [FRAMES]
# With UPDRAFT_BIN_B set to a second build of the game, each run of a scene is a pair, the two
# builds in turn (which goes first alternates), and the median ratio B/A of the pairs is
# printed too: on a shared machine whose speed drifts, that ratio is the figure to trust.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
frames="${2:-600}"
bin="${UPDRAFT_BIN:-build/app/updraft}"
binB="${UPDRAFT_BIN_B:-}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

declare -A scripts=(
    [GamePlay]="set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 2\n"
    [City]="set mode 2\nload City\nautopilot on\nseconds 2\n"
    [Menu]="load Menu\nframes 60\n"
    [Paused]="set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 2\nback\n"
)
order=(GamePlay City Menu Paused)
fps() {  # BINARY SCRIPT
    LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x800x24" \
        "$1" --script "$2" --data-dir "$data/settings" --bench 2>/dev/null |
        tail -1 | python3 -c "import json,sys; print(json.load(sys.stdin)['bench']['fps'])"
}
declare -A results resultsB
for ((i = 0; i < runs; ++i)); do
    for scene in "${order[@]}"; do
        # The warm-up part of the script is counted too; it is short against the frames.
        script="$data/$scene.txt"
        printf "${scripts[$scene]}frames %s\n" "$frames" > "$script"
        if [ -z "$binB" ]; then
            results[$scene]+="$(fps "$bin" "$script") "
        elif ((i % 2 == 0)); then
            results[$scene]+="$(fps "$bin" "$script") "
            resultsB[$scene]+="$(fps "$binB" "$script") "
        else
            resultsB[$scene]+="$(fps "$binB" "$script") "
            results[$scene]+="$(fps "$bin" "$script") "
        fi
    done
done
for scene in "${order[@]}"; do
    python3 - "$scene" "${results[$scene]}" "${resultsB[$scene]:-}" <<'PY'
import statistics, sys
name, a, b = sys.argv[1], [float(v) for v in sys.argv[2].split()], sys.argv[3].split()
line = (f"{name:9s} median {statistics.median(a):6.1f} fps  "
        f"(min {min(a):.1f}, max {max(a):.1f}, {len(a)} runs)")
if b:
    b = [float(v) for v in b]
    ratio = statistics.median(y / x for x, y in zip(a, b))
    line += f"   B median {statistics.median(b):6.1f}   B/A {ratio:.3f}"
print(line)
PY
done
