#!/usr/bin/env bash
# What a phone pays for each real scene: the game's CPU seconds per second of wall time and per
# frame shown, in a window as a player sees it (Mesa's software GL with LP_NUM_THREADS raster
# threads, default 2; 1280 x 800 under one Xvfb of the tool's own), at the player's 60 cap
# (opt.frameCap 2) and uncapped (3). A script sets each scene up (the autopilot flying, the
# pause, the result screen, the menu); the window then runs its own frame loop, and after
# WARMUP seconds the tool reads the process's CPU time from /proc over SECONDS. Frames shown
# are counted by a small preload that counts SDL_GL_SwapWindow, so any build can be measured.
# The X server's CPU over the same seconds is printed too (a phone's compositor does that work).
# Each scene and cap runs RUNS times (default 3); the median is printed. With UPDRAFT_BIN_B
# set to a second build, each run is a pair, the two builds in turn (which goes first
# alternates), and the median ratios B/A of the pairs are printed, of CPU seconds per second
# and of CPU per frame: on a shared machine whose speed drifts, those are the figures to trust
# (a loaded machine may not reach the cap, which lowers both builds' CPU-s/s alike).
# Needs build/ (tools/test.sh).
# Usage: bench/bench_cpu.sh [RUNS] [SECONDS] [SCENE...]   (env: WARMUP, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"
seconds="${2:-10}"
shift $(($# > 2 ? 2 : $#))
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/count_swaps.c" <<'C'
// Counts the frames a program presents into the 8-byte file named by UPDRAFT_SWAP_COUNT.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    static uint64_t* count;
    if (!real) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        const char* path = getenv("UPDRAFT_SWAP_COUNT");
        int fd = path ? open(path, O_RDWR) : -1;
        if (fd >= 0) {
            void* p = mmap(0, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED) count = p;
            close(fd);
        }
    }
    real(window);
    if (count) __atomic_add_fetch(count, 1, __ATOMIC_RELAXED);
}
C
cc -shared -fPIC -O2 -o "$work/count_swaps.so" "$work/count_swaps.c" -ldl
python3 - "$work" "$runs" "$seconds" "${UPDRAFT_BIN:-build/app/updraft}" "${UPDRAFT_BIN_B:-}" \
    "${WARMUP:-5}" "${LP_NUM_THREADS:-2}" "$@" <<'PY'
import os, signal, statistics, struct, subprocess, sys, time

work, runs, seconds, binA, binB, warmup, threads = sys.argv[1:8]
runs, seconds, warmup = int(runs), float(seconds), float(warmup)
level = "set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 2\n"
scripts = {
    "GamePlay": level,
    "City": "set mode 2\nload City\nautopilot on\nseconds 2\n",
    "Menu": "load Menu\nframes 60\n",
    "Paused": level + "back\nframes 30\n",
    # Nose held up: the glider breaks, and 3 s later the run is over and time stands still.
    "Result": "set mode 2\nset innerLevel 1\nset Ring_In 0\nload GamePlay\ntilt 0 -0.2 0\n"
              "seconds 6\n",
}
scenes = sys.argv[8:] or list(scripts)
caps = [("60 cap", 2), ("uncapped", 3)]
tick = os.sysconf("SC_CLK_TCK")

def cpu(pid):  # utime + stime of the process, its threads included, in seconds
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick

# One X server for every run, on a display it picks; its pid is ours, so its CPU is read too.
r, w = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24",
                         "-nolisten", "tcp"], pass_fds=[w], stderr=subprocess.DEVNULL)
os.close(w)
display = ":" + os.read(r, 64).decode().strip()
os.close(r)

def measure(binary, scene, cap):
    tag = f"{scene}-{cap}-{time.monotonic_ns()}"
    script = os.path.join(work, tag + ".txt")
    with open(script, "w") as f:
        f.write(f"set opt.frameCap {cap}\n" + scripts[scene])
    counter = os.path.join(work, tag + ".count")
    with open(counter, "wb") as f:
        f.write(bytes(8))
    env = dict(os.environ, DISPLAY=display, LP_NUM_THREADS=threads,
               LD_PRELOAD=os.path.join(work, "count_swaps.so"), UPDRAFT_SWAP_COUNT=counter)
    game = subprocess.Popen([binary, "--script", script, "--data-dir",
                             os.path.join(work, tag + ".data")], env=env,
                            stdout=subprocess.DEVNULL, stderr=open(counter + ".log", "w"))
    def swaps():
        with open(counter, "rb") as f:
            return struct.unpack("<Q", f.read(8))[0]
    try:
        time.sleep(warmup)
        if game.poll() is not None:
            raise SystemExit(f"{binary} {scene}: ended before the measurement:\n" +
                             open(counter + ".log").read()[-2000:])
        t0, c0, x0, s0 = time.monotonic(), cpu(game.pid), cpu(xvfb.pid), swaps()
        time.sleep(seconds)
        t1, c1, x1, s1 = time.monotonic(), cpu(game.pid), cpu(xvfb.pid), swaps()
        if game.poll() is not None:
            raise SystemExit(f"{binary} {scene}: ended during the measurement")
    finally:
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
    wall = t1 - t0
    return {"cpu": (c1 - c0) / wall, "fps": (s1 - s0) / wall, "x": (x1 - x0) / wall}

def summary(values):
    cpus = [v["cpu"] for v in values]
    fps = statistics.median(v["fps"] for v in values)
    cpu_s = statistics.median(cpus)
    per_frame = f"{1000 * cpu_s / fps:7.1f}" if fps > 0 else "      -"
    return (f"{cpu_s:5.2f} ({min(cpus):.2f}-{max(cpus):.2f})  {per_frame}  {fps:6.1f}  "
            f"{statistics.median(v['x'] for v in values):5.2f}")

print(f"LP_NUM_THREADS={threads}, 1280x800 Xvfb, {runs} runs of {seconds:g} s after "
      f"{warmup:g} s, medians" + (" of interleaved pairs" if binB else ""))
head = "CPU-s/s (min-max)  ms/frame     fps  X-s/s"
print(f"{'scene':9s} {'cap':9s} A: {head}" +
      (f"   B: {head}   B/A CPU-s/s  B/A ms/frame" if binB else ""))
try:
    for scene in scenes:
        for cap_name, cap in caps:
            a, b = [], []
            for i in range(runs):
                if not binB:
                    a.append(measure(binA, scene, cap))
                elif i % 2 == 0:
                    a.append(measure(binA, scene, cap))
                    b.append(measure(binB, scene, cap))
                else:
                    b.append(measure(binB, scene, cap))
                    a.append(measure(binA, scene, cap))
            line = f"{scene:9s} {cap_name:9s}    {summary(a)}"
            if b:
                ratio = statistics.median(y["cpu"] / max(x["cpu"], 1e-6) for x, y in zip(a, b))
                per_frame = statistics.median(y["cpu"] / max(y["fps"], 1e-6) /
                                              max(x["cpu"] / max(x["fps"], 1e-6), 1e-9)
                                              for x, y in zip(a, b))
                line += f"      {summary(b)}   {ratio:11.2f}  {per_frame:12.2f}"
            print(line, flush=True)
finally:
    xvfb.terminate()
    xvfb.wait()
PY
