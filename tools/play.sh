#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to `updraft`.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/install_packages.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build" updraft
exec "$top/build/app/updraft" "$@"
