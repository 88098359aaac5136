#!/usr/bin/env python3
"""The browser site's packaging steps (tools/web/build_web.sh runs them).

    web_site.py stage ASSETS GLYPHS STAGE
        Copies the game's files into STAGE/menu/assets and STAGE/levels/assets, the two data
        packages the page fetches: what the menu needs, then (in the background) the levels'
        scenes, templates, music, sounds and pictures. JSON files are written compact.
    web_site.py page TEMPLATE SITE FONT
        Writes SITE/index.html from TEMPLATE: the loading screen's pixel font (FONT, a WOFF file)
        inlined, and the byte counts of the site's files, the loading bar's total.

A sound or picture belongs to the levels when a level scene or template names it and neither
the menu scene nor the game's code does; everything else the menu may need comes first.
"""
import base64
import json
import re
import shutil
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
MENU_SCENE = "Menu.json"
# Where the game's code names files by string: sounds (the vario), pictures (the ads).
CODE_DIRS = ["app", "engine", "game"]
NAMED = re.compile(r'"([A-Za-z0-9_./-]+\.(?:png|jpg|wav|mp3|ogg))"')


def names_in(paths):
    found = set()
    for p in paths:
        found.update(Path(n).name for n in NAMED.findall(p.read_text(errors="replace")))
    return found


def copy(src, dst):
    dst.parent.mkdir(parents=True, exist_ok=True)
    if src.suffix == ".json":
        doc = json.loads(src.read_text())
        dst.write_text(json.dumps(doc, separators=(",", ":"), ensure_ascii=False))
    else:
        shutil.copyfile(src, dst)


def stage(assets, glyphs, out):
    assets, glyphs, out = Path(assets), Path(glyphs), Path(out)
    shutil.rmtree(out, ignore_errors=True)
    level_docs = [p for p in (assets / "scenes").glob("*.json") if p.name != MENU_SCENE]
    level_docs += list((assets / "templates").glob("*.json"))
    code = [p for d in CODE_DIRS for p in (ROOT / d).rglob("*") if p.suffix in (".cpp", ".h")]
    first = names_in([assets / "scenes" / MENU_SCENE]) | names_in(code)
    for_levels = names_in(level_docs) - first
    sizes = {"menu": 0, "levels": 0}
    for src in sorted(assets.rglob("*")):
        if not src.is_file():
            continue
        rel = src.relative_to(assets)
        if rel.parts[0] in ("scenes", "templates"):
            pkg = "menu" if src.name == MENU_SCENE else "levels"
        else:
            pkg = "levels" if src.name in for_levels else "menu"
        copy(src, out / pkg / "assets" / rel)
        sizes[pkg] += (out / pkg / "assets" / rel).stat().st_size
    for src in sorted(glyphs.iterdir()):  # the text atlas: every screen has text
        copy(src, out / "menu" / "assets" / "fonts" / src.name)
        sizes["menu"] += (out / "menu" / "assets" / "fonts" / src.name).stat().st_size
    print(f"web packages: menu {sizes['menu']} bytes, levels {sizes['levels']} bytes")


def page(template, site, font):
    site = Path(site)
    text = Path(template).read_text()
    woff = base64.b64encode(Path(font).read_bytes()).decode()
    sizes = {p.name: p.stat().st_size for p in sorted(site.iterdir())
             if p.is_file() and p.suffix in (".js", ".wasm", ".data")}
    for mark, value in (("/*@FONT@*/", "data:font/woff;base64," + woff),
                        ("/*@SIZES@*/{}", json.dumps(sizes, separators=(",", ":")))):
        if mark not in text:
            sys.exit(f"web_site.py: {template} has no {mark}")
        text = text.replace(mark, value)
    (site / "index.html").write_text(text)


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "stage":
        stage(*sys.argv[2:])
    elif len(sys.argv) == 5 and sys.argv[1] == "page":
        page(*sys.argv[2:])
    else:
        sys.exit(__doc__)
