#!/usr/bin/env python3
"""Generates the pictures of the options and history pages reproducibly, in the palette and
shapes of tools/art/drawing.py, with the screens' buttons, cards and titles
(tools/art/make_screen_art.py).

    python3 tools/art/make_option_art.py    # writes assets/textures/*.png

The pages sit on the mode select's backdrop; their rows are GUI labels and buttons whose
captions the game draws, so the pictures here carry no text but the titles.
"""
import math

from drawing import (DEEP, GREEN, GREY, NAVY, ORANGE, SKY, WHITE, OUT, ROOT, Layered, circle,
                     draw, rounded, segment)
from make_screen_art import button_pair, card, title


def gear(pic, cx, cy, s, color=WHITE):
    for i in range(8):
        a = i * math.pi / 4
        draw(pic, segment(cx + math.cos(a) * s * 0.22, cy + math.sin(a) * s * 0.22,
                          cx + math.cos(a) * s * 0.42, cy + math.sin(a) * s * 0.42, s * 0.16),
             color)
    draw(pic, circle(cx, cy, s * 0.3), color)
    draw(pic, circle(cx, cy, s * 0.12), DEEP)


def history_list(pic, cx, cy, s, color=WHITE):
    for i in range(3):
        y = cy + (i - 1) * s * 0.3
        draw(pic, circle(cx - s * 0.32, y, s * 0.07), color)
        draw(pic, segment(cx - s * 0.16, y, cx + s * 0.38, y, s * 0.12), color)


def option_pages():
    button_pair("button_options", 77, 61, "", SKY, icon=gear)
    button_pair("button_history", 77, 61, "", SKY, icon=history_list)
    title("title_options.png", 400, 90, "OPTIONS", unit=5)
    title("title_history.png", 400, 90, "HISTORY", unit=5)

    # Frames only: nine-slice layers that keep their corners at any screen shape.
    w, h = 1000, 600
    art = Layered(w, h, 0.5)
    card(art.layer("slice", margins=(26, 26, 26, 26)), 0, 0, w, h, None)
    art.save("page_panel.png")

    # A row's well, behind its caption and value.
    art = Layered(940, 58, 1)
    draw(art.layer("slice", margins=(18, 18, 18, 18)), rounded(0, 0, 940, 58, 16), NAVY, 0.45)
    art.save("page_row.png")

    button_pair("button_choice", 240, 52, "", DEEP)
    button_pair("button_step", 64, 52, "", GREY)
    button_pair("button_tab", 170, 56, "", SKY)
    button_pair("button_tab_on", 170, 56, "", ORANGE)
    button_pair("button_recentre", 240, 52, "", GREEN)


if __name__ == "__main__":
    option_pages()
    print("wrote the option page pictures to", OUT.relative_to(ROOT))
