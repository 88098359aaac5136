#!/usr/bin/env bash
# Frame rate of the browser build (headless Chromium, software WebGL) beside the desktop build
# in Xvfb (Mesa's software GL), both at 1280 x 800 flying the ring course with the autopilot,
# in one run; then at a phone's shape (915 x 412 CSS px at 2.625): the 3D view held at the
# drawable's full size (2402 x 1082), held at the start of the render scale (the pixel ratio
# capped at 2), and adapting, in turn for UPDRAFT_BENCH_ROUNDS rounds (default 2), with the
# scale each ends at and the medians. Needs build/ (tools/test.sh) and build-web/
# (tools/build_web.sh, tools/test_web.sh).
#
#   tools/bench_web.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${UPDRAFT_WEB_DIR:-$PWD/build-web}"
SECONDS_RUN="${1:-10}"
ROUNDS="${UPDRAFT_BENCH_ROUNDS:-2}"
PLAYWRIGHT="$OUT/node/node_modules/playwright-core"
desktop=$(printf 'set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds %s\n' "$SECONDS_RUN" |
    xvfb-run -a -s "-screen 0 1280x800x24" build/app/updraft --script - --bench 2>/dev/null | tail -1)
web=$(node bench/web_frame_rate.mjs "$OUT/site" "$PLAYWRIGHT" "$SECONDS_RUN")
echo "desktop: $desktop"
echo "web:     $web"
python3 -c "import json,sys; d=json.loads(sys.argv[1])['bench']['fps']; w=json.loads(sys.argv[2])['bench']['fps']; print(f'web/desktop fps ratio: {w/d:.2f}')" "$desktop" "$web"

phone=()
for _ in $(seq "$ROUNDS"); do
    for query in renderScale=1 renderScale=0.762 ""; do
        line=$(node bench/web_frame_rate.mjs "$OUT/site" "$PLAYWRIGHT" "$SECONDS_RUN" phone "$query")
        echo "phone:   $line"
        phone+=("$line")
    done
done
python3 - "${phone[@]}" <<'PY'
import json, statistics, sys
runs = [json.loads(a)["bench"] for a in sys.argv[1:]]
for query, name in (("renderScale=1", "3D at the full drawable"), ("renderScale=0.762", "3D at the start scale"),
                    ("", "3D adapting")):
    mine = [r for r in runs if r["query"] == query]
    fps = statistics.median(r["fps"] for r in mine)
    ends = ", ".join(f'{r["renderScale"]["end"]["scale"]:.3f}' for r in mine)
    print(f"phone, {name}: median {fps:.1f} fps; scale at the end {ends}")
PY
