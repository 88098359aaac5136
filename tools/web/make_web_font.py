#!/usr/bin/env python3
"""The game's 5 x 7 pixel font (tools/art/pixel_font.py, the captions of its pictures) as a WOFF
web font, for the page's loading screen: each lit pixel a square of the outline, so the text
is sharp at any size that is a whole multiple of 8 CSS pixels (one font pixel is 1/8 em).

    /usr/bin/python3 tools/web/make_web_font.py OUT.woff    # Debian's python3-fonttools
"""
import sys
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "art"))
from pixel_font import GLYPHS, HEIGHT, WIDTH  # noqa: E402

PIXEL = 100                 # font units per font pixel
EM = 8 * PIXEL              # 7 rows of glyph and one of line gap
ADVANCE = (WIDTH + 1) * PIXEL


def glyph_name(ch):
    return "space" if ch == " " else "u%04X" % ord(ch)


def draw(rows):
    """The glyph's lit pixels, each row's runs as rectangles (clockwise, TrueType's way)."""
    pen = TTGlyphPen(None)
    for r, row in enumerate(rows):
        top = (HEIGHT - r) * PIXEL
        c = 0
        while c < len(row):
            if row[c] != "1":
                c += 1
                continue
            start = c
            while c < len(row) and row[c] == "1":
                c += 1
            x0, x1 = start * PIXEL, c * PIXEL
            pen.moveTo((x0, top - PIXEL))
            pen.lineTo((x0, top))
            pen.lineTo((x1, top))
            pen.lineTo((x1, top - PIXEL))
            pen.closePath()
    return pen.glyph()


def build(out):
    chars = sorted(GLYPHS)
    order = [".notdef"] + [glyph_name(ch) for ch in chars]
    glyphs = {".notdef": draw(GLYPHS["?"])}
    cmap = {}
    for ch in chars:
        glyphs[glyph_name(ch)] = draw(GLYPHS[ch])
        cmap[ord(ch)] = glyph_name(ch)
        if ch.isalpha():
            cmap[ord(ch.lower())] = glyph_name(ch)  # lower case is drawn as capitals
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (ADVANCE, 0) for name in order})
    fb.setupHorizontalHeader(ascent=HEIGHT * PIXEL, descent=-PIXEL)
    fb.setupNameTable({"familyName": "Updraft Pixel", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=HEIGHT * PIXEL, sTypoDescender=-PIXEL, usWinAscent=HEIGHT * PIXEL,
                usWinDescent=PIXEL)
    fb.setupPost()
    fb.font.flavor = "woff"
    fb.save(out)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build(sys.argv[1])
