#!/usr/bin/env python3
"""Remakes every committed picture of the game, reproducibly (the standard library only):

    python3 tools/art/make_all.py    # then `git status` shows nothing changed

the screens' pictures (make_screen_art.py), the options and history pages' (make_option_art.py),
the guide and warnings' (make_guide_art.py), the simulated ads' (make_ad_art.py), all into
assets/textures/, and the installed app's icons (make_app_icons.py, into
engine/platform/web/icons/). The sounds are remade by make_sounds.py (it needs Debian's lame),
the promotion server's pictures by tools/promo/make_promo_site.py (python3-pil).
"""
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
GENERATORS = ["make_screen_art.py", "make_option_art.py", "make_guide_art.py", "make_ad_art.py",
              "make_app_icons.py"]

if __name__ == "__main__":
    for name in GENERATORS:
        subprocess.run([sys.executable, str(HERE / name)], check=True)
