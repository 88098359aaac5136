#!/usr/bin/env bash
# Runs the browser tests (tests/web/*_test.mjs; each file's opening comment says what it covers)
# on the browser build in build-web/ (or $UPDRAFT_WEB_DIR; tools/web/build_web.sh makes it):
# Debian's headless Chromium, driven by playwright-core from npm, against servers on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT="${UPDRAFT_WEB_DIR:-$PWD/build-web}"

tools/install_browser_tools.sh
# The last playwright-core that runs on Debian 12's node 18.
PLAYWRIGHT="$OUT/node/node_modules/playwright-core"
if [ ! -f "$PLAYWRIGHT/index.mjs" ]; then
    mkdir -p "$OUT/node"
    npm install --prefix "$OUT/node" --no-audit --no-fund --no-save playwright-core@1.52.0 >/dev/null
fi
# The page's scripts as files: valid, their contract with the game listed, no silent catch.
node tests/web/page_scripts_test.mjs "$OUT/site"
node tests/web/browser_test.mjs "$OUT/site" "$PLAYWRIGHT"
node tests/web/loading_test.mjs "$OUT/site" "$PLAYWRIGHT"
# A server that stalls, truncates or garbles each file: a failed download, never "needs WebGL 2".
node tests/web/loading_faults_test.mjs "$OUT/site" "$PLAYWRIGHT"
# The installed app at a phone's shape: manifest, offline copy, updates, device APIs, render scale.
node tests/web/app_test.mjs "$OUT/site" "$PLAYWRIGHT"
# Deploys: a host with two builds' files mixed, damaged cache entries, two copies on one origin.
node tests/web/deploy_test.mjs "$OUT/site" "$PLAYWRIGHT"
# The data folder in the browser's storage: files kept, storage refused, records read one by one.
node tests/web/storage_test.mjs "$OUT/site" "$PLAYWRIGHT"
# The ad bridge under callers that hand it anything.
node tests/web/ad_bridge_test.mjs "$OUT/site" "$PLAYWRIGHT"
# The touch stick at a phone's shape: drags steer without motion events, not with them.
node tests/web/touch_stick_test.mjs "$OUT/site" "$PLAYWRIGHT"
# Every text at least 9 CSS px (the HUD's captions 10) at two phones' shapes, on screenshots.
node tests/web/text_size_test.mjs "$OUT/site" "$PLAYWRIGHT"
# The frames keep pace with the GPU, and go on when its fences never signal or cannot be made.
node tests/web/frames_in_flight_test.mjs "$OUT/site" "$PLAYWRIGHT"
