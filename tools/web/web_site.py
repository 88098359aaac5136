#!/usr/bin/env python3
"""The browser site's packaging steps (tools/web/build_web.sh runs them).

    web_site.py stage ASSETS GLYPHS STAGE
        Copies the game's files into STAGE/menu/assets and STAGE/levels/assets, the two data
        packages the page fetches: what the menu needs (the files MENU_LIST names, and the glyph
        atlas), then, in the background, everything else (the levels' scenes, templates, music,
        sounds and pictures). JSON files are written compact. Fails when a listed file is
        missing or the menu scene names a file the list does not hold.
    web_site.py page TEMPLATE SITE FONT
        Writes SITE/index.html from TEMPLATE: the scripts it marks (/*@loader.js@*/, files
        beside it) inlined, each checked by `node --check`; the loading screen's pixel font
        (FONT, a WOFF file) and the menu's title picture inlined; and each of the site's files'
        byte count (the loading bar's total) and SHA-256, which the loader checks each download
        against before it is used.
"""
import base64
import hashlib
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
MENU_SCENE = "Menu.json"
# The menu package's files, as paths inside the assets folder, one a line.
MENU_LIST = ROOT / "engine" / "platform" / "web" / "menu_package.txt"
# A file name inside a scene: what the menu scene names must be in the menu package.
NAMED = re.compile(r'"([A-Za-z0-9_./-]+\.(?:png|jpg|wav|mp3|ogg|json))"')
# The menu's title picture (tools/art/make_screen_art.py), which the loading screen shows too.
TITLE = ROOT / "assets" / "textures" / "title_game.png"
# Where a page template inlines a script file that sits beside it.
INLINED = re.compile(r"/\*@([A-Za-z0-9_]+\.js)@\*/")


def menu_files():
    lines = (line.split("#", 1)[0].strip() for line in MENU_LIST.read_text().splitlines())
    return {line for line in lines if line}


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
    sources = {src.relative_to(assets).as_posix(): src for src in sorted(assets.rglob("*")) if src.is_file()}
    for src in sorted(glyphs.iterdir()):  # the text atlas: every screen has text
        sources["fonts/" + src.name] = src
    listed = menu_files()
    missing = sorted(listed - sources.keys())
    if missing:
        sys.exit(f"web_site.py: {MENU_LIST.relative_to(ROOT)} lists files that do not exist: {' '.join(missing)}")
    by_name = {Path(rel).name: rel for rel in sources}
    named = NAMED.findall((assets / "scenes" / MENU_SCENE).read_text())
    unlisted = sorted({by_name.get(Path(n).name, n) for n in named} - listed)
    if unlisted:
        sys.exit(f"web_site.py: the menu scene names files {MENU_LIST.relative_to(ROOT)} does not list: "
                 f"{' '.join(unlisted)}")
    sizes = {"menu": 0, "levels": 0}
    for rel, src in sources.items():
        pkg = "menu" if rel in listed else "levels"
        copy(src, out / pkg / "assets" / rel)
        sizes[pkg] += (out / pkg / "assets" / rel).stat().st_size
    print(f"web packages: menu {sizes['menu']} bytes, levels {sizes['levels']} bytes")


def inline_scripts(template, text):
    """TEXT with each /*@NAME.js@*/ replaced by that file (beside TEMPLATE), checked first."""
    def script(match):
        path = Path(template).parent / match.group(1)
        code = path.read_text()
        # Inside <script>, the page's parser would end the element at either.
        if re.search(r"</script|<!--", code, re.IGNORECASE):
            sys.exit(f"web_site.py: {path} holds '</script' or '<!--', which cannot be inlined")
        if subprocess.run(["node", "--check", str(path)]).returncode != 0:
            sys.exit(f"web_site.py: {path} is not valid JavaScript")
        return code
    return INLINED.sub(script, text)


def page(template, site, font):
    site = Path(site)
    text = inline_scripts(template, Path(template).read_text())
    woff = base64.b64encode(Path(font).read_bytes()).decode()
    title = base64.b64encode(TITLE.read_bytes()).decode()
    built = {p.name: {"size": p.stat().st_size, "sha256": hashlib.sha256(p.read_bytes()).hexdigest()}
             for p in sorted(site.iterdir()) if p.is_file() and p.suffix in (".js", ".wasm", ".data")}
    for mark, value in (("/*@FONT@*/", "data:font/woff;base64," + woff),
                        ("/*@TITLE@*/", "data:image/png;base64," + title),
                        ("/*@SIZES@*/{}", json.dumps(built, separators=(",", ":")))):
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
