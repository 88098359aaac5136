"""Writes the glyph atlas the browser build draws its text from: DejaVu Sans, regular and bold,
printable ASCII at one size, as glyphs.png (coverage in grey) and glyphs.json (where each glyph
sits and how far it advances, in atlas pixels).

    python3 tools/web/make_glyph_atlas.py OUT_DIR
"""
import json
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")
FACES = ["DejaVuSans", "DejaVuSans-Bold"]
SIZE = 64  # pixels per em; the game scales from here
WIDTH = 1024
PAD = 2  # clear pixels around each glyph, so sampling never bleeds


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    pieces = []  # (face, code, image, left, top, advance)
    faces = {}
    for face in FACES:
        font = ImageFont.truetype(str(FONT_DIR / f"{face}.ttf"), SIZE)
        ascent, descent = font.getmetrics()
        faces[face] = {"ascent": ascent, "descent": descent, "glyphs": {}}
        for code in range(32, 127):
            ch = chr(code)
            left, top, right, bottom = font.getbbox(ch)
            image = Image.new("L", (max(right - left, 0), max(bottom - top, 0)))
            ImageDraw.Draw(image).text((-left, -top), ch, font=font, fill=255)
            pieces.append((face, code, image, left, top, font.getlength(ch)))

    # Shelves, tallest first.
    pieces.sort(key=lambda p: -p[2].height)
    x = y = shelf = 0
    places = []
    for piece in pieces:
        w, h = piece[2].size
        if x + w + PAD > WIDTH:
            x, y, shelf = 0, y + shelf, 0
        places.append((x, y))
        x += w + PAD
        shelf = max(shelf, h + PAD)
    atlas = Image.new("L", (WIDTH, y + shelf))
    for (face, code, image, left, top, advance), (px, py) in zip(pieces, places):
        atlas.paste(image, (px, py))
        faces[face]["glyphs"][str(code)] = [px, py, image.width, image.height, left, top, advance]
    atlas.save(out / "glyphs.png", optimize=True)
    (out / "glyphs.json").write_text(json.dumps({"size": SIZE, "faces": faces}))


if __name__ == "__main__":
    main()
