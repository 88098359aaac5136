#!/usr/bin/env bash
# Our levels' frame rate against a reference SDL game's level play, in the same conditions:
# a window under Xvfb at 1280 x 800, Mesa's software GL with two raster threads (LP_NUM_THREADS).
# The reference is Debian's neverball (installed with apt if missing): a level started with
# --level, the intro dismissed by a key press (xdotool), then the view turned round the ball with
# a held key while the frames are counted. Its frames are counted by a small preloaded library
# wrapping SDL_GL_SwapWindow: it skips the first WARM seconds (start-up, intro, "Go"), counts
# SECONDS more, writes the count and ends the program; with REF_SHOT=FILE it saves the last
# frame as a PPM to see what was measured. Ours are GamePlay and City flown by the autopilot,
# measured as bench/bench_window.sh does (600 frames, --bench). ROUNDS rounds (default 5) take
# turns, reference first; each round prints ours / reference, then the medians.
# Usage: bench/bench_reference.sh [ROUNDS]
#   env: UPDRAFT_BIN (default build/app/updraft), REF_LEVEL (default map-medium/locks.sol),
#        REF_WARM (6), REF_SECONDS (10), REF_SHOT
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"
bin="${UPDRAFT_BIN:-build/app/updraft}"
level="${REF_LEVEL:-map-medium/locks.sol}"
warm="${REF_WARM:-6}"
secs="${REF_SECONDS:-10}"
ref=/usr/games/neverball
if [ ! -x "$ref" ] || ! command -v xdotool >/dev/null; then
    apt-get install -y neverball xdotool >/dev/null
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > "$work/swapcount.c" <<'EOF'
// Counts SDL_GL_SwapWindow calls: skips SWAPCOUNT_WARM seconds after the first, then after
// SWAPCOUNT_SECONDS more writes {"frames":N,"seconds":S,"fps":F} to SWAPCOUNT_OUT and exits.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}
static void shot(const char *path) {  // the back buffer just drawn, as a PPM
    typedef void (*read_pixels)(int, int, int, int, unsigned, unsigned, void *);
    read_pixels rp = (read_pixels)dlsym(RTLD_DEFAULT, "glReadPixels");
    int w = 1280, h = 800;
    unsigned char *p = malloc((size_t)w * h * 3);
    rp(0, 0, w, h, 0x1907 /* GL_RGB */, 0x1401 /* GL_UNSIGNED_BYTE */, p);
    FILE *o = fopen(path, "wb");
    fprintf(o, "P6 %d %d 255\n", w, h);
    for (int y = h - 1; y >= 0; --y) fwrite(p + (size_t)y * w * 3, 1, (size_t)w * 3, o);
    fclose(o);
}
void SDL_GL_SwapWindow(void *window) {
    static void (*real)(void *);
    static double first = -1, start = -1;
    static long frames;
    if (!real) real = (void (*)(void *))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    double t = now();
    int last = start >= 0 && t - start >= atof(getenv("SWAPCOUNT_SECONDS"));
    if (last && getenv("SWAPCOUNT_SHOT")) shot(getenv("SWAPCOUNT_SHOT"));
    real(window);
    t = now();
    if (first < 0) first = t;
    if (start < 0) {
        if (t - first >= atof(getenv("SWAPCOUNT_WARM"))) start = t, frames = 0;
        return;
    }
    ++frames;
    if (last) {
        FILE *f = fopen(getenv("SWAPCOUNT_OUT"), "w");
        fprintf(f, "{\"frames\":%ld,\"seconds\":%.3f,\"fps\":%.2f}\n", frames, t - start,
                frames / (t - start));
        fclose(f);
        _exit(0);
    }
}
EOF
cc -O2 -shared -fPIC -o "$work/swapcount.so" "$work/swapcount.c" -ldl

reference() {  # prints the reference's frames per second
    local home="$work/home" out="$work/ref.json" display=""
    rm -rf "$home" "$out" && mkdir -p "$home/.neverball"
    # A fresh home each run: the game rewrites its settings on exit.
    printf 'fullscreen 0\nwidth 1280\nheight 800\nvsync 0\nnice 0\n' > "$home/.neverball/neverballrc"
    for n in $(seq 90 140); do [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }; done
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    sleep 1
    env HOME="$home" DISPLAY="$display" LP_NUM_THREADS=2 SWAPCOUNT_WARM="$warm" \
        SWAPCOUNT_SECONDS="$secs" SWAPCOUNT_OUT="$out" ${REF_SHOT:+SWAPCOUNT_SHOT="$REF_SHOT"} \
        LD_PRELOAD="$work/swapcount.so" timeout 120 "$ref" --level "$level" >/dev/null 2>&1 &
    local game=$!
    sleep 2.5
    local win
    win=$(DISPLAY="$display" timeout 30 xdotool search --sync --class neverball | head -1)
    # Past the level's intro, then turn the view while the frames are counted.
    DISPLAY="$display" xdotool windowfocus --sync "$win" key Return
    sleep 0.5
    DISPLAY="$display" xdotool keydown d
    wait "$game" || true
    kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true
    python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['fps'])" "$out"
}
ours() {  # SCRIPT_TEXT: as bench/bench_window.sh measures a scene
    printf "$1frames 600\n" > "$work/scene.txt"
    LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x800x24" \
        "$bin" --script "$work/scene.txt" --data-dir "$work/settings" --bench 2>/dev/null |
        tail -1 | python3 -c "import json,sys; print(json.load(sys.stdin)['bench']['fps'])"
}

r=() g=() c=()
for ((i = 0; i < rounds; ++i)); do
    rf=$(reference)
    gf=$(ours "set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 2\n")
    cf=$(ours "set mode 2\nload City\nautopilot on\nseconds 2\n")
    r+=("$rf") g+=("$gf") c+=("$cf")
    python3 -c "import sys; r, g, c = map(float, sys.argv[1:4]); print(f'round {sys.argv[4]}: reference {r:6.1f} fps  GamePlay {g:6.1f} ({g / r:.2f}x)  City {c:6.1f} ({c / r:.2f}x)')" \
        "$rf" "$gf" "$cf" "$((i + 1))"
done
python3 - "${r[*]}" "${g[*]}" "${c[*]}" "$level" <<'PY'
import statistics, sys
r, g, c = ([float(v) for v in a.split()] for a in sys.argv[1:4])
med = statistics.median
print(f"medians of {len(r)} rounds: reference ({sys.argv[4]}) {med(r):.1f} fps, "
      f"GamePlay {med(g):.1f} fps, City {med(c):.1f} fps")
print(f"ours / reference, median of the rounds' ratios: GamePlay {med(x / y for x, y in zip(g, r)):.2f}x, "
      f"City {med(x / y for x, y in zip(c, r)):.2f}x")
PY
