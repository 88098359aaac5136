#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (the desktop ones in a
# virtual X display). Set UPDRAFT_BUILD_DIR and UPDRAFT_CMAKE_ARGS for other builds.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${UPDRAFT_BUILD_DIR:-$top/build}"
"$top/tools/install_packages.sh"
# shellcheck disable=SC2086
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${UPDRAFT_CMAKE_ARGS:-}
ninja -C "$build"
xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
