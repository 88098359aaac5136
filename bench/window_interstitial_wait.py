#!/usr/bin/env python3
"""The interstitial's first wait in a real window, as a player waits for it: the game is paused
in GamePlay (which asks for an interstitial after a 1.5 s wait counted in real time), and the
seconds from the ask ("1tttt" in the log) to the show ("Show intertitial...909090") are
printed, in a plain run and in one where the process is stopped for a second (SIGSTOP, then
SIGCONT) during the wait. The wait counts real seconds through a stall, so both are ~1.5 s.
Needs build/ and xvfb-run. Usage: bench/window_interstitial_wait.py [ROUNDS]"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BIN = os.environ.get("UPDRAFT_BIN", os.path.join(ROOT, "build/app/updraft"))
SCRIPT = "load Menu\nframes 2\nset mode 2\nset innerLevel 1\nload GamePlay\nframes 1\n" \
         "click 80 150\nframes 1\n"
ASK, SHOW = "1tttt", "Show intertitial...909090"


def wait_seconds(stop_seconds):
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "pause.txt")
        with open(script, "w") as f:
            f.write(SCRIPT)
        game = subprocess.Popen(
            ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", BIN, "--script", script,
             "--data-dir", os.path.join(data, "settings")],
            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True, bufsize=1,
            start_new_session=True)
        asked = shown = None
        timer = threading.Timer(60, lambda: os.killpg(game.pid, signal.SIGKILL))
        timer.start()
        try:
            for line in game.stderr:
                line = line.rstrip("\n")
                if line == ASK and asked is None:
                    asked = time.monotonic()
                    if stop_seconds:
                        time.sleep(0.3)
                        # The game itself, not xvfb-run: the group holds both.
                        os.killpg(game.pid, signal.SIGSTOP)
                        time.sleep(stop_seconds)
                        os.killpg(game.pid, signal.SIGCONT)
                elif line == SHOW and asked is not None:
                    shown = time.monotonic()
                    break
        finally:
            timer.cancel()
            os.killpg(game.pid, signal.SIGTERM)
            game.wait()
        if shown is None:
            sys.exit("the interstitial was not shown")
        return shown - asked


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    plain, stopped = [], []
    for _ in range(rounds):
        plain.append(wait_seconds(0))
        stopped.append(wait_seconds(1.0))
    for name, v in (("plain", plain), ("1 s stop", stopped)):
        print(f"{name:9s} median {statistics.median(v):.2f} s  "
              + " ".join(f"{x:.2f}" for x in v))


if __name__ == "__main__":
    main()
