#!/usr/bin/env bash
# Runs the browser tests (tests/web/browser_test.mjs; loading_test.mjs: the loading screen, its
# retry and the levels' data after the menu; app_test.mjs: the installed app at a phone's shape;
# touch_stick_test.mjs: steering by a finger's drag)
# on the browser build in build-web/ (or
# $UPDRAFT_WEB_DIR; tools/build_web.sh makes it): Debian's headless Chromium, driven by
# playwright-core from npm, against a static server on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${UPDRAFT_WEB_DIR:-$PWD/build-web}"

tools/install_browser_tools.sh
# The last playwright-core that runs on Debian 12's node 18.
PLAYWRIGHT="$OUT/node/node_modules/playwright-core"
if [ ! -f "$PLAYWRIGHT/index.mjs" ]; then
    mkdir -p "$OUT/node"
    npm install --prefix "$OUT/node" --no-audit --no-fund --no-save playwright-core@1.52.0 >/dev/null
fi
node tests/web/browser_test.mjs "$OUT/site" "$PLAYWRIGHT"
node tests/web/loading_test.mjs "$OUT/site" "$PLAYWRIGHT"
# The installed app at a phone's shape: manifest, offline copy, updates, device APIs, render scale.
node tests/web/app_test.mjs "$OUT/site" "$PLAYWRIGHT"
# The touch stick at a phone's shape: drags steer without motion events, not with them.
node tests/web/touch_stick_test.mjs "$OUT/site" "$PLAYWRIGHT"
