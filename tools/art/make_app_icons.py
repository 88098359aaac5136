#!/usr/bin/env python3
"""Draws the installed app's icons reproducibly in the screens' palette and shapes
(tools/art/drawing.py) with their glider (tools/art/make_screen_art.py), at the sizes
installers ask for.

    python3 tools/art/make_app_icons.py    # writes engine/platform/web/icons/*.png

- icon-192.png, icon-512.png: the home-screen and splash icons ("any"), a rounded square;
- icon-maskable-512.png: the same picture filling the square, its glider and ring inside the
  middle 80 % that every launcher's mask keeps ("maskable");
- apple-touch-icon.png (180): iOS's home-screen icon, square (iOS rounds it itself).

tools/web/build_web.sh copies them into the site and the manifest names them.
"""
from pathlib import Path

import drawing as art
from make_screen_art import glider_icon

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "engine" / "platform" / "web" / "icons"

UNITS = 100  # the icon is drawn on a 100 x 100 unit square


def icon(size, rounded_corners, content=1.0):
    """One icon of `size` pixels; `content` shrinks the glider and ring towards the middle."""
    pic = art.Picture(UNITS, UNITS, size / UNITS)
    sky = art.vertical(art.SKY, art.PALE, 0, UNITS)
    if rounded_corners:
        art.draw(pic, art.rounded(0, 0, UNITS, UNITS, 22), sky)
    else:
        pic.shape(lambda x, y: -1, sky, (0, 0, UNITS, UNITS))
    c, s = UNITS / 2, content
    # A green hill along the bottom, clipped to the icon's outline.
    hill = art.circle(c, UNITS * (0.5 + 0.95 * s), UNITS * 0.62 * s)
    if rounded_corners:
        outline = art.rounded(0, 0, UNITS, UNITS, 22)[0]
        art.draw(pic, (lambda x, y: max(hill[0](x, y), outline(x, y)), hill[1]), art.GREEN)
    else:
        art.draw(pic, hill, art.GREEN)
    # The ring the glider flies at, then the glider in front of it.
    art.draw(pic, art.ellipse_ring(c + 8 * s, c - 10 * s, 17 * s, 26 * s, 5 * s), art.YELLOW)
    glider_icon(pic, c - 4 * s, c + 4 * s, 30 * s)
    return pic


def save(pic, name):
    pic.save(name, OUT)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    save(icon(192, True), "icon-192.png")
    save(icon(512, True), "icon-512.png")
    save(icon(512, False, content=0.78), "icon-maskable-512.png")
    save(icon(180, False), "apple-touch-icon.png")
    print("wrote the app icons to", OUT.relative_to(ROOT))


if __name__ == "__main__":
    main()
