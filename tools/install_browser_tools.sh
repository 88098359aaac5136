#!/usr/bin/env bash
# Installs what the browser tools run on when it is missing (with sudo when not root): Debian's
# Chromium, and node with npm (any node on the PATH will do).
set -euo pipefail
need=()
dpkg -s chromium >/dev/null 2>&1 || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
[[ ${#need[@]} -eq 0 ]] && exit 0
sudo=""
[[ "$(id -u)" != 0 ]] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
