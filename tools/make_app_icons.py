#!/usr/bin/env python3
"""Draws the installed app's icons reproducibly with the screens' art generator
(tools/make_art.py: its palette, shapes and glider), at the sizes installers ask for.

    python3 tools/make_app_icons.py    # writes engine/platform/web/icons/*.png

- icon-192.png, icon-512.png: the home-screen and splash icons ("any"), a rounded square;
- icon-maskable-512.png: the same picture filling the square, its glider and ring inside the
  middle 80 % that every launcher's mask keeps ("maskable");
- apple-touch-icon.png (180): iOS's home-screen icon, square (iOS rounds it itself).

tools/build_web.sh copies them into the site and the manifest names them.
"""
from pathlib import Path

import make_art as art

ROOT = Path(__file__).resolve().parent.parent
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
    art.glider_icon(pic, c - 4 * s, c + 4 * s, 30 * s)
    return pic


def save(pic, name):
    art.OUT = OUT  # Picture.save writes into make_art's output folder
    pic.save(name)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    save(icon(192, True), "icon-192.png")
    save(icon(512, True), "icon-512.png")
    save(icon(512, False, content=0.78), "icon-maskable-512.png")
    save(icon(180, False), "apple-touch-icon.png")
    print("wrote the app icons to", OUT.relative_to(ROOT))


if __name__ == "__main__":
    main()
