#!/usr/bin/env bash
# Frame rate of the browser build (headless Chromium, software WebGL through SwiftShader) beside
# the desktop build's in Xvfb (Mesa's software GL), flying the ring course with the autopilot.
# The page runs with the browser's frame-rate limit and vsync off (its animation frames are not
# held to 60 Hz), at 1280 x 800 and at a phone's shape (915 x 412 CSS pixels at a device pixel
# ratio of 2.625, touch only). Both builds run on the same THREADS processors (taskset; default
# 2), the desktop with as many raster threads (LP_NUM_THREADS); RUNS rounds (default 3) take
# turns, and medians are printed. Then the phone's shape again with the 3D view held at the
# drawable's full size, held at the render scale's start (the pixel ratio capped at 2) and
# adapting, in turn, with the scale each ends at. Needs build/ (tools/test.sh) and build-web/
# (tools/web/build_web.sh, tools/web/test_web.sh).
# With MODE llvmpipe, like for like instead: the page on the desktop's rasteriser (Chromium's GL
# backend, ANGLE over desktop GL, on Mesa's llvmpipe with as many raster threads, headful in the
# same Xvfb) and the desktop, both at 1280 x 800 with the 3D at full size, in turn; page/desktop
# is then the cost of the browser itself. The WebGL renderer's name is printed to check it.
# Usage: bench/bench_web.sh [SECONDS] [RUNS] [THREADS] [MODE]   (env: UPDRAFT_CPUS, a taskset list)
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${UPDRAFT_WEB_DIR:-$PWD/build-web}"
SECONDS_RUN="${1:-10}"
RUNS="${2:-3}"
THREADS="${3:-2}"
CPUS="${UPDRAFT_CPUS:-0-$((THREADS - 1))}"
PLAYWRIGHT="$OUT/node/node_modules/playwright-core"
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
printf 'set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 1\nframes %s\n' \
    "$((SECONDS_RUN * 60))" > "$script"
fps() { python3 -c "import json,sys; print(json.loads(sys.argv[1])['bench']['fps'])" "$1"; }
if [ "${4:-}" = llvmpipe ]; then
    desktop=() web=()
    for ((i = 0; i < RUNS; ++i)); do
        # Which goes first alternates, against drift on a shared machine.
        for side in $( ((i % 2 == 0)) && echo "desktop page" || echo "page desktop"); do
            if [ "$side" = desktop ]; then
                d=$(LP_NUM_THREADS="$THREADS" taskset -c "$CPUS" xvfb-run -a \
                    -s "-screen 0 1280x800x24" build/app/updraft --script "$script" --bench \
                    2>/dev/null | tail -1)
            else
                # A screen larger than the page, so the browser's window fits around it.
                w=$(LP_NUM_THREADS="$THREADS" WEB_GL=llvmpipe taskset -c "$CPUS" xvfb-run -a \
                    -s "-screen 0 1600x1000x24" node bench/web_frame_rate.mjs "$OUT/site" \
                    "$PLAYWRIGHT" "$SECONDS_RUN" 1280x800 renderScale=1)
            fi
        done
        echo "round $((i + 1)): desktop $d"
        echo "         page    $w"
        desktop+=("$(fps "$d")") web+=("$(fps "$w")")
    done
    python3 - "$THREADS" "$CPUS" "${desktop[*]}" "${web[*]}" <<'PY'
import statistics, sys
threads, cpus = sys.argv[1:3]
d, w = ([float(v) for v in a.split()] for a in sys.argv[3:5])
ratios = [b / a for a, b in zip(d, w)]
print(f"llvmpipe on {threads} processors ({cpus}), {len(d)} rounds in turn, 1280x800, 3D at full size:")
print(f"desktop median {statistics.median(d):6.1f} fps (min {min(d):.1f}, max {max(d):.1f})")
print(f"page    median {statistics.median(w):6.1f} fps (min {min(w):.1f}, max {max(w):.1f})")
print(f"page/desktop median of the rounds' ratios {statistics.median(ratios):.2f} "
      f"(min {min(ratios):.2f}, max {max(ratios):.2f})")
PY
    exit 0
fi
desktop=() web=() phone=()
for ((i = 0; i < RUNS; ++i)); do
    d=$(LP_NUM_THREADS="$THREADS" taskset -c "$CPUS" xvfb-run -a -s "-screen 0 1280x800x24" \
        build/app/updraft --script "$script" --bench 2>/dev/null | tail -1)
    w=$(taskset -c "$CPUS" node bench/web_frame_rate.mjs "$OUT/site" "$PLAYWRIGHT" "$SECONDS_RUN")
    p=$(taskset -c "$CPUS" node bench/web_frame_rate.mjs "$OUT/site" "$PLAYWRIGHT" "$SECONDS_RUN" \
        915x412x2.625)
    echo "round $((i + 1)): desktop $d"
    echo "         page    $w"
    echo "         phone   $p"
    desktop+=("$(fps "$d")") web+=("$(fps "$w")") phone+=("$(fps "$p")")
done
python3 - "$THREADS" "$CPUS" "${desktop[*]}" "${web[*]}" "${phone[*]}" <<'PY'
import statistics, sys
threads, cpus = sys.argv[1:3]
d, w, p = ([float(v) for v in a.split()] for a in sys.argv[3:6])
md, mw, mp = statistics.median(d), statistics.median(w), statistics.median(p)
phone_px = round(915 * 2.625) * round(412 * 2.625)
print(f"on {threads} processors ({cpus}), medians of {len(d)} rounds in turn:")
print(f"desktop 1280x800                   {md:6.1f} fps")
print(f"page    1280x800                   {mw:6.1f} fps   page/desktop {mw / md:.2f}")
print(f"page    915x412 x2.625 ({phone_px / 1e6:.2f} Mpx)  {mp:6.1f} fps   "
      f"page/desktop per pixel {mp * phone_px / (md * 1280 * 800):.2f}")
PY

scaled=()
for ((i = 0; i < RUNS; ++i)); do
    for query in renderScale=1 renderScale=0.762 ""; do
        line=$(taskset -c "$CPUS" node bench/web_frame_rate.mjs "$OUT/site" "$PLAYWRIGHT" \
            "$SECONDS_RUN" 915x412x2.625 "$query")
        echo "phone ${query:-adapting}: $line"
        scaled+=("$line")
    done
done
python3 - "${scaled[@]}" <<'PY'
import json, statistics, sys
runs = [json.loads(a)["bench"] for a in sys.argv[1:]]
for query, name in (("renderScale=1", "3D at the full drawable"),
                    ("renderScale=0.762", "3D at the start scale"), ("", "3D adapting")):
    mine = [r for r in runs if r["query"] == query]
    fps = statistics.median(r["fps"] for r in mine)
    ends = ", ".join(f'{r["renderScale"]["end"]["scale"]:.3f}' for r in mine if r["renderScale"]["end"])
    print(f"phone, {name}: median {fps:.1f} fps; scale at the end {ends}")
PY
