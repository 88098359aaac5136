#!/usr/bin/env bash
# Frames per second of the real scenes in a window as a player sees them: Mesa's software GL
# with two raster threads, 1280 x 800 under Xvfb, the autopilot flying. Each scene runs RUNS
# times (default 5), one after the other in turn, and its median is printed; needs build/
# (tools/test.sh). Usage: tools/bench_window.sh [RUNS] [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
frames="${2:-600}"
bin="${UPDRAFT_BIN:-build/app/updraft}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

declare -A scripts=(
    [GamePlay]="set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 2\n"
    [City]="set mode 2\nload City\nautopilot on\nseconds 2\n"
    [Menu]="load Menu\nframes 60\n"
    [Paused]="set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 2\nback\n"
)
order=(GamePlay City Menu Paused)
declare -A results
for ((i = 0; i < runs; ++i)); do
    for scene in "${order[@]}"; do
        # The warm-up part of the script is counted too; it is short against the frames.
        script="$data/$scene.txt"
        printf "${scripts[$scene]}frames %s\n" "$frames" > "$script"
        fps=$(LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x800x24" \
            "$bin" --script "$script" --data-dir "$data/settings" --bench 2>/dev/null |
            tail -1 | python3 -c "import json,sys; print(json.load(sys.stdin)['bench']['fps'])")
        results[$scene]+="$fps "
    done
done
for scene in "${order[@]}"; do
    python3 - "$scene" ${results[$scene]} <<'PY'
import statistics, sys
name, values = sys.argv[1], [float(v) for v in sys.argv[2:]]
print(f"{name:9s} median {statistics.median(values):6.1f} fps  "
      f"(min {min(values):.1f}, max {max(values):.1f}, {len(values)} runs)")
PY
done
