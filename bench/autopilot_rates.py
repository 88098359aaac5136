#!/usr/bin/env python3
"""Flies every level with the autopilot over many seeds and prints the success rate of each.

    python3 bench/autopilot_rates.py [--seeds 20] [--binary build/app/updraft] [--player]
                                    [--touch] [--keys-and-stick] [--workers 4]

A run succeeds when it ends in a landing that counts ("Win!", round over) within the time.
--player flies the player-like autopilot instead (`autopilot player`: only the guide and what
is on screen, a reaction time, keys with their ramp); --both prints the two side by side.
--touch flies it by the touch stick (`autopilot player touch`, with the option CONTROLS at
TOUCH: a thumb's drag); --keys-and-stick prints the player-like by keys and by the stick.
"""
import argparse
import json
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

LEVELS = [
    ("course 1, Ring_In 0", "set mode 2\nset innerLevel 1\nset Ring_In 0\nset windF 300\nload GamePlay"),
    ("course 1, Ring_In 1", "set mode 2\nset innerLevel 1\nset Ring_In 1\nset windF 300\nload GamePlay"),
    ("course 1, Ring_In 2, wind 300", "set mode 2\nset innerLevel 1\nset Ring_In 2\nset windF 300\nload GamePlay"),
    ("course 1, Ring_In 2, wind 500", "set mode 2\nset innerLevel 1\nset Ring_In 2\nset windF 500\nload GamePlay"),
    ("course 2, Ring_In 0", "set mode 2\nset innerLevel 2\nset Ring_In 0\nset windF 300\nload GamePlay"),
    ("course 2, Ring_In 1", "set mode 2\nset innerLevel 2\nset Ring_In 1\nset windF 300\nload GamePlay"),
    ("course 2, Ring_In 2, wind 300", "set mode 2\nset innerLevel 2\nset Ring_In 2\nset windF 300\nload GamePlay"),
    ("course 2, Ring_In 2, wind 500", "set mode 2\nset innerLevel 2\nset Ring_In 2\nset windF 500\nload GamePlay"),
    ("landing stage 1", "set mode 1\nset level 1\nload City"),
    ("landing stage 2", "set mode 1\nset level 2\nload City"),
    ("landing stage 3", "set mode 1\nset level 3\nload City"),
]


def fly(binary, setup, seed, seconds, pilot="on"):
    if pilot.endswith("touch"):
        setup = "set opt.controls 2\n" + setup
    script = setup + f"\nautopilot {pilot}\n" + "seconds 5\ndump\n" * (seconds // 5)
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([binary, "--headless", "--script", "-", "--seed", str(seed),
                              "--data-dir", data], input=script, capture_output=True, text=True)
    last = None
    for line in out.stdout.splitlines():
        last = json.loads(line)
        c = last["counters"]
        if c["isRO"] or c["isGO"]:
            break
    c = last["counters"] if last else {}
    g = last.get("glider", {}) if last else {}
    return bool(c.get("isRO")), c, g.get("moveSpeed")


def rates(pool, args, setup, pilot):
    runs = list(pool.map(lambda s: fly(args.binary, setup, s, args.seconds, pilot),
                         range(1, args.seeds + 1)))
    wins = sum(1 for ok, _, _ in runs if ok)
    fails = [f"seed {i + 1}: GOState {c.get('GOState')} index {c.get('index')} "
             f"coins {c.get('coins')}" for i, (ok, c, _) in enumerate(runs) if not ok]
    return wins, fails


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--seconds", type=int, default=240)
    ap.add_argument("--binary", default=str(ROOT / "build" / "app" / "updraft"))
    ap.add_argument("--only", default="")
    ap.add_argument("--workers", type=int, default=4, help="runs at once")
    ap.add_argument("--player", action="store_true", help="the player-like autopilot")
    ap.add_argument("--both", action="store_true", help="the autopilot and the player-like")
    ap.add_argument("--touch", action="store_true", help="the player-like, by the touch stick")
    ap.add_argument("--keys-and-stick", action="store_true",
                    help="the player-like by keys and by the touch stick")
    args = ap.parse_args()
    if args.keys_and_stick:
        pilots = ["player", "player touch"]
        args.both = True
        print(f"{'':32s} {'by keys':>10s} {'by stick':>12s}")
    elif args.both:
        pilots = ["on", "player"]
        print(f"{'':32s} {'autopilot':>10s} {'player-like':>12s}")
    else:
        pilots = ["player touch" if args.touch else "player" if args.player else "on"]
    with ThreadPoolExecutor(max_workers=args.workers) as pool:
        for name, setup in LEVELS:
            if args.only and args.only not in name:
                continue
            results = [rates(pool, args, setup, p) for p in pilots]
            if args.both:
                (a, _), (b, fails) = results
                print(f"{name:32s} {f'{a}/{args.seeds}':>10s} {f'{b}/{args.seeds}':>12s}" +
                      (f"   ({'; '.join(fails[:3])})" if fails else ""))
            else:
                wins, fails = results[0]
                print(f"{name:32s} {wins}/{args.seeds}" +
                      (f"   ({'; '.join(fails[:3])})" if fails else ""))


if __name__ == "__main__":
    main()
