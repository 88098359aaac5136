#!/usr/bin/env bash
# Frame rate of the browser build (headless Chromium, software WebGL) beside the desktop build
# in Xvfb (Mesa's software GL), both at 1280 x 800 flying the ring course with the autopilot,
# in one run. Needs build/ (tools/test.sh) and build-web/ (tools/build_web.sh, tools/test_web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${UPDRAFT_WEB_DIR:-$PWD/build-web}"
SECONDS_RUN="${1:-10}"
desktop=$(printf 'set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds %s\n' "$SECONDS_RUN" |
    xvfb-run -a -s "-screen 0 1280x800x24" build/app/updraft --script - --bench 2>/dev/null | tail -1)
web=$(node bench/web_frame_rate.mjs "$OUT/site" "$OUT/node/node_modules/playwright-core" "$SECONDS_RUN")
echo "desktop: $desktop"
echo "web:     $web"
python3 -c "import json,sys; d=json.loads(sys.argv[1])['bench']['fps']; w=json.loads(sys.argv[2])['bench']['fps']; print(f'web/desktop fps ratio: {w/d:.2f}')" "$desktop" "$web"
