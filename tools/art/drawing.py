#!/usr/bin/env python3
"""The drawing library of the game's pictures, with the standard library only: one palette, RGBA
pictures drawn in canvas units (the 1280 x 800 reference canvas of the screens) at a pixel
density `k`, anti-aliased shapes from signed distances, captions in the 5 x 7 pixel font of
tools/art/pixel_font.py, pictures of layers that keep their shape (Layered), and a PNG writer.
The generators beside it (make_all.py runs them all) draw with it.
"""
import json
import math
import struct
import zlib
from pathlib import Path

from pixel_font import HEIGHT as FONT_H, glyph, text_width

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "textures"

# --- Palette ---------------------------------------------------------------------------------
NAVY = (16, 30, 56)
DEEP = (30, 58, 102)
SKY = (78, 148, 214)
PALE = (196, 226, 246)
ORANGE = (244, 132, 38)
YELLOW = (255, 206, 72)
WHITE = (250, 248, 240)
GREEN = (64, 172, 92)
RED = (212, 62, 52)
GREY = (118, 128, 148)
GLIDER = (220, 46, 40)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def darker(c, f=0.7):
    return tuple(v * f for v in c)


# --- Pictures and shapes ---------------------------------------------------------------------

class Picture:
    """RGBA pixels; drawing takes canvas units, `k` pixels per unit. A picture of one part of
    a larger one (a layer, see Layered) takes the larger one's units: its pixel (0, 0) lies at
    (ox, oy)."""

    def __init__(self, w, h, k=1.0, ox=0.0, oy=0.0):
        self.k = k
        self.ox, self.oy = ox, oy
        self.w, self.h = max(1, round(w * k)), max(1, round(h * k))
        self.px = bytearray(self.w * self.h * 4)

    def blend(self, i, c, a):
        px = self.px
        da = px[i + 3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for j in range(3):
            px[i + j] = min(255, max(0, round((c[j] * a + px[i + j] * da * (1 - a)) / oa)))
        px[i + 3] = min(255, round(oa * 255))

    def shape(self, sdf, color, box, alpha=1.0):
        """Fills where `sdf(x, y)` (canvas units, negative inside) is below 0; `color` is an
        (r, g, b) or a function of (x, y); `box` bounds it in canvas units."""
        k, ox, oy = self.k, self.ox, self.oy
        x0, y0 = max(0, int((box[0] - ox) * k) - 1), max(0, int((box[1] - oy) * k) - 1)
        x1, y1 = min(self.w, int((box[2] - ox) * k) + 2), min(self.h, int((box[3] - oy) * k) + 2)
        const = not callable(color)
        for py in range(y0, y1):
            y = (py + 0.5) / k + oy
            row = py * self.w
            for px in range(x0, x1):
                x = (px + 0.5) / k + ox
                cover = 0.5 - sdf(x, y) * k
                if cover <= 0:
                    continue
                a = alpha * min(1.0, cover)
                self.blend((row + px) * 4, color if const else color(x, y), a)

    def rows(self, top, bottom, color_at, alpha=1.0):
        """Fast full-width fill of rows `top` to `bottom` (canvas units), colour by y."""
        k, oy = self.k, self.oy
        for py in range(max(0, int((top - oy) * k)), min(self.h, int((bottom - oy) * k))):
            c = color_at((py + 0.5) / k + oy)
            if alpha >= 1:
                row = bytes([round(c[0]), round(c[1]), round(c[2]), 255]) * self.w
                self.px[py * self.w * 4:(py + 1) * self.w * 4] = row
            else:
                for px in range(self.w):
                    self.blend((py * self.w + px) * 4, c, alpha)

    def block(self, x, y, w, h, c, a=1.0):
        """An axis-aligned rectangle snapped to whole pixels (text)."""
        k, x, y = self.k, x - self.ox, y - self.oy
        for py in range(max(0, round(y * k)), min(self.h, round((y + h) * k))):
            for px in range(max(0, round(x * k)), min(self.w, round((x + w) * k))):
                self.blend((py * self.w + px) * 4, c, a)

    def save(self, name, folder=None):
        write_png(name, self.w, self.h, self.px, folder)


def write_png(name, w, h, px, folder=None):
    """RGBA rows `px` (w x h) as folder/name (OUT by default)."""
    folder = folder or OUT
    raw = b"".join(b"\x00" + bytes(px[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(png)


class Layered:
    """A picture that keeps its shape on a screen of any shape (engine/gui/picture_layout.h):
    layers, each a Picture of one part of the w x h picture that fills that part of the
    rectangle on the screen: "slice" (a nine-slice frame; `margins` left, top, right, bottom,
    the corners that keep their shape), "fit" (icons and captions, drawn at one uniform scale,
    centred in the part), "contain" (a caption that may grow by `grow` where the screen is
    wider than the picture: its part is that much taller than it) or "stretch". Saved as one sheet, the layers one under the other,
    NAME.png, with NAME.layout.json saying where each lies. Layers draw in the order made."""

    PAD = 8  # clear pixels between layers, so that filtering and mipmaps never bleed

    def __init__(self, w, h, k=1.0):
        self.w, self.h, self.k = w, h, k
        self.layers = []

    def layer(self, fill, place=None, margins=None, grow=1.0):
        """A new layer's Picture, in the whole picture's units."""
        place = tuple(place or (0, 0, self.w, self.h))
        pic = Picture(place[2], place[3], self.k, place[0], place[1])
        self.layers.append((fill, place, margins, grow, pic))
        return pic

    @classmethod
    def visible(cls, pic, y, place):
        """A "fit" layer's source and place cut towards its visible pixels and PAD around them,
        at the same scale: the clear rest would only be blended for nothing on every frame."""
        seen = [(i % pic.w, i // pic.w) for i in range(pic.w * pic.h) if pic.px[i * 4 + 3]]
        if not seen:
            return [0, y, pic.w, pic.h], place
        xs, ys = [x for x, _ in seen], [r for _, r in seen]
        # As much off each side as off the other: the layer keeps its centre, which is where it
        # sits when its part is stretched.
        cx = max(0, min(min(xs), pic.w - 1 - max(xs)) - cls.PAD)
        cy = max(0, min(min(ys), pic.h - 1 - max(ys)) - cls.PAD)
        kx, ky = pic.w / place[2], pic.h / place[3]
        return ([cx, y + cy, pic.w - 2 * cx, pic.h - 2 * cy],
                (place[0] + cx / kx, place[1] + cy / ky, (pic.w - 2 * cx) / kx,
                 (pic.h - 2 * cy) / ky))

    def save(self, name, folder=None):
        folder = folder or OUT
        width = max(p.w for *_, p in self.layers)
        height = sum(p.h for *_, p in self.layers) + self.PAD * (len(self.layers) - 1)
        px = bytearray(width * height * 4)
        described, y = [], 0
        for fill, place, margins, grow, pic in self.layers:
            for row in range(pic.h):
                at = ((y + row) * width) * 4
                px[at:at + pic.w * 4] = pic.px[row * pic.w * 4:(row + 1) * pic.w * 4]
            source = [0, y, pic.w, pic.h]
            if fill in ("fit", "contain"):
                source, place = self.visible(pic, y, place)
            if fill == "contain":
                # Taller than its source by `grow`, about the same centre.
                x, top, w, h = place
                place = (x, top - h * (grow - 1) / 2, w, h * grow)
            entry = {"fill": fill, "source": source, "place": [round(v, 2) for v in place]}
            if fill == "slice":
                entry["margins"] = [round(v, 2) for v in margins]
            described.append(entry)
            y += pic.h + self.PAD
        write_png(name, width, height, px, folder)
        layout = {"size": [self.w, self.h], "layers": described}
        (folder / name.replace(".png", ".layout.json")).write_text(json.dumps(layout) + "\n")


def rounded(x, y, w, h, r):
    cx, cy, hw, hh = x + w / 2, y + h / 2, w / 2, h / 2

    def sdf(px, py):
        qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return sdf, (x, y, x + w, y + h)


def circle(cx, cy, r):
    return (lambda px, py: math.hypot(px - cx, py - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ellipse_ring(cx, cy, rx, ry, width):
    # Approximate distance to an ellipse outline, good for thin strokes.
    def sdf(px, py):
        dx, dy = (px - cx) / rx, (py - cy) / ry
        d = math.hypot(dx, dy)
        if d == 0:
            return min(rx, ry)
        g = math.hypot(dx / rx, dy / ry)  # gradient length of the implicit function
        return abs((d - 1) / (g / d if g else 1)) - width / 2 if d else 0
    m = width
    return sdf, (cx - rx - m, cy - ry - m, cx + rx + m, cy + ry + m)


def segment(ax, ay, bx, by, width):
    def sdf(px, py):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - ax - vx * t, py - ay - vy * t) - width / 2
    m = width
    return sdf, (min(ax, bx) - m, min(ay, by) - m, max(ax, bx) + m, max(ay, by) + m)


def polygon(points):
    n = len(points)

    def sdf(px, py):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
            d = min(d, math.hypot(px - ax - vx * t, py - ay - vy * t))
            if (ay > py) != (by > py) and px < ax + (py - ay) * vx / vy:
                inside = not inside
        return -d if inside else d
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return sdf, (min(xs), min(ys), max(xs), max(ys))


def draw(pic, shape, color, alpha=1.0):
    pic.shape(shape[0], color, shape[1], alpha)


def text(pic, s, x, y, unit, color=WHITE, shadow=True):
    """`s` with its top left at (x, y); `unit` canvas units per font pixel."""
    for ox, oy, c, a in ([(unit * 0.5, unit * 0.5, NAVY, 0.7)] if shadow else []) + [
            (0, 0, color, 1.0)]:
        cx = x
        for ch in s:
            g = glyph(ch)
            for gy, line in enumerate(g):
                for gx, bit in enumerate(line):
                    if bit == "1":
                        pic.block(cx + gx * unit + ox, y + gy * unit + oy, unit, unit, c, a)
            cx += 6 * unit


def centred(pic, s, cx, cy, unit, color=WHITE, shadow=True):
    text(pic, s, cx - text_width(s, unit) / 2, cy - FONT_H * unit / 2, unit, color, shadow)


def wrap(s, width, unit):
    words, lines, line = s.split(), [], ""
    for w in words:
        trial = (line + " " + w).strip()
        if text_width(trial, unit) > width and line:
            lines.append(line)
            line = w
        else:
            line = trial
    if line:
        lines.append(line)
    return lines


def paragraph(pic, s, x, y, width, unit, color=WHITE, gap=None):
    gap = gap if gap is not None else unit * 4
    for line in wrap(s, width, unit):
        text(pic, line, x, y, unit, color)
        y += FONT_H * unit + gap
    return y


def vertical(top_color, bottom_color, y0, y1):
    return lambda x, y: mix(top_color, bottom_color, max(0, min(1, (y - y0) / (y1 - y0))))
