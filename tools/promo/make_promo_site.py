#!/usr/bin/env python3
"""Generates the local promotion server's folder reproducibly: the house-ad feed of this game
and the pictures of five made-up games by the same maker.

    python3 tools/promo/make_promo_site.py    # writes tools/promo/promo_site/ad_images/

Layout below the base address ".../ad_images/":
    json_android/<app id>.json       the feed: show flag, priority and the records, cut by "_"
    android_Landscape/<id>.jpg       one landscape picture per record

Needs python3-pil (Debian). The pictures use the palette of tools/art/drawing.py.
"""
import json
import math
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "art"))
import drawing  # noqa: E402
SITE = ROOT / "tools" / "promo" / "promo_site" / "ad_images"
APP_ID = "com.updraft.glider"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
W, H = 800, 500

# name, store identifier, sky top, sky bottom, accent, the scene drawn under the title
GAMES = [
    ("Reef Runner", "com.updraft.reefrunner", (20, 90, 150), (70, 190, 210), drawing.YELLOW, "sea"),
    ("Comet Courier", "com.updraft.cometcourier", drawing.NAVY, (60, 40, 110), drawing.ORANGE,
     "space"),
    ("Lantern Lake", "com.updraft.lanternlake", (40, 30, 70), (230, 130, 70), drawing.YELLOW,
     "lake"),
    ("Pebble Peaks", "com.updraft.pebblepeaks", drawing.SKY, drawing.PALE, drawing.GREEN,
     "hills"),
    ("Kite Derby", "com.updraft.kitederby", (250, 170, 90), drawing.SKY, drawing.RED, "kites"),
]


def ints(c):
    return tuple(int(round(v)) for v in c)


def gradient(img, top, bottom):
    d = ImageDraw.Draw(img)
    for y in range(H):
        d.line([(0, y), (W, y)], fill=ints(drawing.mix(top, bottom, y / (H - 1))))


def scenery(d, kind, accent):
    white, navy = drawing.WHITE, drawing.NAVY
    if kind == "sea":
        for i in range(6):
            y = 330 + i * 28
            d.rectangle([0, y, W, H], fill=ints(drawing.mix((30, 120, 170), navy, i / 6)))
        for i in range(9):  # fish
            x, y = 60 + i * 85, 360 + (i * 37) % 110
            d.ellipse([x, y, x + 46, y + 22], fill=ints(accent))
            d.polygon([(x, y + 11), (x - 18, y), (x - 18, y + 22)], fill=ints(accent))
    elif kind == "space":
        for i in range(70):  # stars
            x, y = (i * 137) % W, (i * 59) % H
            d.ellipse([x, y, x + 3, y + 3], fill=ints(white))
        d.ellipse([520, 250, 700, 430], fill=ints(drawing.DEEP))
        d.line([(80, 420), (430, 300)], fill=ints(accent), width=14)
        d.ellipse([410, 275, 470, 335], fill=ints(drawing.YELLOW))
    elif kind == "lake":
        d.rectangle([0, 340, W, H], fill=(30, 40, 80))
        for i in range(8):  # lanterns and their reflections
            x, y = 70 + i * 90, 200 + (i * 53) % 100
            d.ellipse([x, y, x + 30, y + 40], fill=ints(accent))
            d.ellipse([x + 4, 360 + (i * 19) % 80, x + 26, 370 + (i * 19) % 80], fill=ints(accent))
    elif kind == "hills":
        for i, c in enumerate([(90, 150, 90), (64, 172, 92), (40, 120, 70)]):
            pts = [(x, 320 + i * 50 + 40 * math.sin(x / (90 + i * 30) + i)) for x in range(0, W + 1, 20)]
            d.polygon(pts + [(W, H), (0, H)], fill=c)
        for i in range(5):  # pebbles
            x = 120 + i * 140
            d.ellipse([x, 440, x + 60, 470], fill=(150, 150, 160))
    elif kind == "kites":
        d.rectangle([0, 420, W, H], fill=ints(drawing.GREEN))
        for i, c in enumerate([drawing.RED, drawing.YELLOW, drawing.DEEP, drawing.ORANGE]):
            x, y = 150 + i * 160, 270 + (i % 2) * 50
            d.polygon([(x, y - 50), (x + 35, y), (x, y + 60), (x - 35, y)], fill=ints(c))
            d.line([(x, y + 60), (x - 40 + i * 20, 430)], fill=ints(white), width=2)


def picture(name, top, bottom, accent, kind, path):
    img = Image.new("RGB", (W, H))
    gradient(img, top, bottom)
    d = ImageDraw.Draw(img)
    scenery(d, kind, accent)
    font = ImageFont.truetype(FONT, 72)
    small = ImageFont.truetype(FONT, 30)
    box = d.textbbox((0, 0), name, font=font)
    x = (W - (box[2] - box[0])) // 2
    d.text((x + 4, 64), name, font=font, fill=ints(drawing.NAVY))
    d.text((x, 60), name, font=font, fill=ints(drawing.WHITE))
    tag = "FREE ON THE STORE"
    box = d.textbbox((0, 0), tag, font=small)
    d.text(((W - (box[2] - box[0])) // 2, 160), tag, font=small, fill=ints(accent))
    img.save(path, "JPEG", quality=85)


def main():
    (SITE / "json_android").mkdir(parents=True, exist_ok=True)
    (SITE / "android_Landscape").mkdir(parents=True, exist_ok=True)
    records = [{"name": name, "id": ident} for name, ident, *_ in GAMES]
    feed = "true_0_" + json.dumps(records, separators=(",", ":"))
    (SITE / "json_android" / (APP_ID + ".json")).write_text(feed)
    for name, ident, top, bottom, accent, kind in GAMES:
        picture(name, top, bottom, accent, kind, SITE / "android_Landscape" / (ident + ".jpg"))
    print("wrote the promotion site to", SITE.relative_to(ROOT))


if __name__ == "__main__":
    main()
