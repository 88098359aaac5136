#!/usr/bin/env bash
# Builds the browser version into build-web/ (or $UPDRAFT_WEB_DIR): Debian's emscripten, Bullet
# built from Debian's source package (kept in build-web/deps, so later runs skip it), then the
# game, then the site: the page, the game's code, two data packages (the menu's, then the
# levels'), and gzip and brotli copies beside each file. Serve build-web/site/ as static files,
# e.g. `python3 -m http.server -d build-web/site` (README: serving the site compressed).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT="$PWD"
OUT="${UPDRAFT_WEB_DIR:-$ROOT/build-web}"
JOBS="${UPDRAFT_JOBS:-$(nproc)}"
SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"

need=()
for pkg in emscripten dpkg-dev libstb-dev nlohmann-json3-dev fonts-dejavu-core python3-pil cmake ninja-build \
    python3-fonttools brotli; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${need[@]}"
fi
# Debian's emscripten finds its JavaScript modules there when /usr/bin/node is another node.
[ -d /usr/share/nodejs ] && export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Bullet for WebAssembly, from the source package of the Bullet the desktop build uses.
BULLET="$OUT/deps/bullet"
if [ ! -f "$BULLET/lib/libBulletDynamics.a" ]; then
    # A deb-src entry for the archive apt already uses (its address read from apt's own lists).
    if ! apt-get source --print-uris bullet >/dev/null 2>&1; then
        src=/etc/apt/sources.list.d/updraft-deb-src.sources
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src" >/dev/null
        else
            grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
                $SUDO tee /etc/apt/sources.list.d/updraft-deb-src.list >/dev/null
        fi
        $SUDO apt-get update
    fi
    rm -rf "$OUT/deps/src" && mkdir -p "$OUT/deps/src"
    (cd "$OUT/deps/src" && apt-get source bullet >/dev/null)
    srcdir=$(find "$OUT/deps/src" -maxdepth 1 -mindepth 1 -type d -name 'bullet*' | head -1)
    emcmake cmake -S "$srcdir" -B "$OUT/deps/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$BULLET" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
        -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
        -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
        >"$OUT/deps/bullet-configure.log"
    ninja -C "$OUT/deps/bullet-build" -j"$JOBS" BulletDynamics BulletCollision LinearMath >/dev/null
    mkdir -p "$BULLET/lib" "$BULLET/include"
    cp "$OUT"/deps/bullet-build/src/*/lib*.a "$BULLET/lib/"
    (cd "$srcdir/src" && find . -name '*.h' -exec cp --parents {} "$BULLET/include/" \;)
    rm -rf "$OUT/deps/src" "$OUT/deps/bullet-build"
fi

# Header-only libraries, copied so that no host header path enters the WebAssembly build.
mkdir -p "$OUT/deps/include/stb"
cp -r /usr/include/nlohmann "$OUT/deps/include/"
cp /usr/include/stb/stb_image.h "$OUT/deps/include/stb/"

# The glyph atlas the page draws its text from (Debian's own python3, which has PIL).
/usr/bin/python3 tools/web/make_glyph_atlas.py "$OUT/glyphs"

# UPDRAFT_WEB_CMAKE_ARGS: build settings, e.g. -DUPDRAFT_PROMO_URL=https://.../ad_images/
# shellcheck disable=SC2086
emcmake cmake -S . -B "$OUT/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DUPDRAFT_WEB_DEPS="$OUT/deps" ${UPDRAFT_WEB_CMAKE_ARGS:-} >/dev/null
ninja -C "$OUT/game" -j"$JOBS" updraft

# --- Packaging: the static site, served as it is. ---
rm -rf "$OUT/site" && mkdir -p "$OUT/site"
cp "$OUT/game/app/updraft.js" "$OUT/game/app/updraft.wasm" "$OUT/site/"
# Two data packages (emscripten's file_packager): updraft-menu.data, what the menu needs (the
# files engine/platform/web/menu_package.txt lists), which the page waits for, and
# updraft-levels.data (everything else: the levels' scenes, templates, music, sounds and
# pictures), which it fetches after the menu's first frame. JSON is packed compact.
/usr/bin/python3 tools/web/web_site.py stage assets "$OUT/glyphs" "$OUT/stage"
for pkg in menu levels; do
    (cd "$OUT/site" && /usr/bin/python3 /usr/share/emscripten/tools/file_packager.py "updraft-$pkg.data" \
        --preload "$OUT/stage/$pkg/assets@/assets" --js-output="updraft-$pkg.js" --no-node 2>&1 >/dev/null |
        { grep -v '^Remember to build the main file with' >&2 || true; })  # it is: app/CMakeLists.txt
done
# The page: its loader and workers and its loading screen's pixel font inlined, the files' sizes
# (the bar's total) written in.
/usr/bin/python3 tools/web/make_web_font.py "$OUT/stage/pixel.woff"
/usr/bin/python3 tools/web/web_site.py page engine/platform/web/index.html "$OUT/site" "$OUT/stage/pixel.woff"
# The manifest, icons and service worker, which lists whatever the site now holds.
/usr/bin/python3 tools/web/write_web_app.py "$OUT/site"
# Precompressed copies beside each file, for servers that send them as they are.
find "$OUT/site" -type f ! -name '*.gz' ! -name '*.br' | while read -r f; do
    gzip -9 -n -k -f "$f"
    brotli -q 11 -k -f "$f"
done
echo "web build: $OUT/site"
