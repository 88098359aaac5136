#!/usr/bin/env python3
"""Generates the pictures of the in-flight guide and warnings reproducibly, in the palette and
shapes of tools/art/drawing.py.

    python3 tools/art/make_guide_art.py    # writes assets/textures/*.png

The GUI stretches pictures into rectangles and never turns them, so the guide's arrow comes
in 16 headings (guide_arrow_00 points up, each next one 22.5 degrees further clockwise).
"""
import math

from drawing import NAVY, ORANGE, OUT, RED, ROOT, WHITE, YELLOW, Picture, circle, draw, \
    ellipse_ring, mix, polygon, rounded

ARROW_STEPS = 16
WARN_STEPS = 6


def guide_arrows():
    s = 72
    for i in range(ARROW_STEPS):
        a = math.radians(i * 360 / ARROW_STEPS)
        fx, fy = math.sin(a), -math.cos(a)  # the tip's way, y down
        rx, ry = -fy, fx
        c = s / 2

        def at(f, r):
            return (c + fx * f + rx * r, c + fy * f + ry * r)
        head = [at(30, 0), at(4, 20), at(10, 8), at(-24, 8), at(-24, -8), at(10, -8),
                at(4, -20)]
        pic = Picture(s, s, 2)
        draw(pic, polygon([(x + 2, y + 3) for x, y in head]), NAVY, 0.55)
        draw(pic, polygon(head), NAVY)
        inner = [at(25, 0), at(8, 13), at(11, 5), at(-20, 5), at(-20, -5), at(11, -5),
                 at(8, -13)]
        draw(pic, polygon(inner), YELLOW)
        pic.save(f"guide_arrow_{i:02d}.png")


def pressure_frames():
    """A glowing frame over the HUD's pressure panel (235 x 66), from orange to red."""
    w, h = 235, 66
    for i in range(1, WARN_STEPS + 1):
        t = i / WARN_STEPS
        color = mix(ORANGE, RED, t)
        pic = Picture(w, h, 2)
        # A soft glow, then the frame itself.
        for grow, alpha in ((0, 0.25 + 0.35 * t), (3, 0.9)):
            sdf_o, box = rounded(2 - 0, 2 - 0, w - 4, h - 6, 16)
            sdf_i, _ = rounded(2 + grow + 3, 2 + grow + 3, w - 4 - 2 * grow - 6,
                               h - 6 - 2 * grow - 6, 13)
            width = 7 if grow == 0 else 3.5
            sdf_i2, _ = rounded(2 + width, 2 + width, w - 4 - 2 * width, h - 6 - 2 * width,
                                16 - width)
            draw(pic, (lambda x, y, o=sdf_o, n=sdf_i2: max(o(x, y), -n(x, y)), box), color,
                 alpha)
        # A wash of the warning colour over the panel, strongest at the limit.
        draw(pic, rounded(8, 8, w - 16, h - 18, 12), color, 0.18 * t)
        pic.save(f"guide_pressure_{i}.png")


def reason_plate():
    """The well under the game-over title that the reason line is written on."""
    w, h = 700, 46
    pic = Picture(w, h, 2)
    draw(pic, rounded(0, 0, w, h, 20), NAVY, 0.75)
    draw(pic, rounded(3, 3, w - 6, h - 6, 17), mix(NAVY, WHITE, 0.1), 0.6)
    pic.save("guide_reason_plate.png")


def touch_stick():
    """The touch stick: a translucent ring round where the finger went down, and its knob."""
    s = 128
    pic = Picture(s, s, 2)
    draw(pic, circle(s / 2, s / 2, s / 2 - 2), NAVY, 0.22)
    draw(pic, ellipse_ring(s / 2, s / 2, s / 2 - 4, s / 2 - 4, 4), WHITE, 0.55)
    pic.save("stick_ring.png")
    k = 96
    pic = Picture(k, k, 2)
    draw(pic, circle(k / 2 + 2, k / 2 + 3, k / 2 - 6), NAVY, 0.35)
    draw(pic, circle(k / 2, k / 2, k / 2 - 6), WHITE, 0.6)
    draw(pic, circle(k / 2, k / 2, k / 2 - 16), YELLOW, 0.55)
    pic.save("stick_knob.png")


if __name__ == "__main__":
    touch_stick()
    guide_arrows()
    pressure_frames()
    reason_plate()
    print("wrote the guide and warning pictures to", OUT.relative_to(ROOT))
