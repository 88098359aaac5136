#!/usr/bin/env bash
# How many times each pixel is shaded in the real scenes: Mesa's software rasteriser counts its
# fragment-shader runs and primitives (its HUD's "ps-invocations" and "primitives-generated",
# dumped to files every frame and not drawn); the median of the last FRAMES frames (those after
# the first two seconds) is printed per screen pixel, at 1280 x 800 under Xvfb with the autopilot
# flying. Each run has a data folder of its own, so every scene and build flies the same path
# from the same stored settings, and frames rather than seconds decide what is counted. The
# rasteriser shades 4 x 4 blocks, so the blocks a triangle's edges cross count in full: a screen
# drawn once in large triangles reads a little over 1. UPDRAFT_BIN_B adds a second build.
# Needs build/ (tools/test.sh). Usage: bench/bench_overdraw.sh [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-300}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
level="set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 2\n"
declare -A scripts=(
    [GamePlay]="$level"
    [City]="set mode 2\nload City\nautopilot on\nseconds 2\n"
    [Menu]="load Menu\nframes 60\n"
    [Paused]="${level}back\n"
)
for scene in GamePlay City Menu Paused; do
    line="$(printf '%-9s' "$scene")"
    for bin in "${UPDRAFT_BIN:-build/app/updraft}" ${UPDRAFT_BIN_B:+"$UPDRAFT_BIN_B"}; do
        rm -rf "$work/hud" "$work/data" && mkdir "$work/hud"
        printf "${scripts[$scene]}frames %s\n" "$frames" > "$work/script.txt"
        # --redraw-still: a still screen's frames are drawn too, to be counted.
        GALLIUM_HUD_VISIBLE=false GALLIUM_HUD="ps-invocations,primitives-generated" \
            GALLIUM_HUD_PERIOD=0 GALLIUM_HUD_DUMP_DIR="$work/hud" LP_NUM_THREADS=2 \
            xvfb-run -a -s "-screen 0 1280x800x24" "$bin" --script "$work/script.txt" --bench \
            --redraw-still --data-dir "$work/data" >/dev/null 2>&1
        line+=$(python3 - "$work/hud" "$frames" <<'PY'
import statistics, sys
def per_frame(name):
    values = [float(v) for v in open(f"{sys.argv[1]}/{name}")][-int(sys.argv[2]):]
    return statistics.median(values) if values else float("nan")
print(f"   {per_frame('ps_invocations') / (1280 * 800):5.2f} shaded/px "
      f"{per_frame('primitives_generated'):7.0f} primitives", end="")
PY
)
    done
    echo "$line"
done
