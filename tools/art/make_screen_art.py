#!/usr/bin/env python3
"""Generates the pictures of the game's screens reproducibly: the HUD, pause, game-over and
round-over screens, the menu, help, turn-your-phone and title pictures and the house ad's frame,
with the icons and building blocks (buttons, panels, titles, cards) the other pictures share.

    python3 tools/art/make_screen_art.py    # writes assets/textures/*.png
"""
import math

from drawing import (DEEP, GLIDER, GREEN, GREY, NAVY, OUT, ORANGE, PALE, RED, ROOT, SKY, WHITE,
                     YELLOW, Layered, Picture, centred, circle, darker, draw, ellipse_ring, mix,
                     paragraph, polygon, rounded, segment, text, vertical)
from pixel_font import HEIGHT as FONT_H, glyph, text_width


# --- Icons -----------------------------------------------------------------------------------

def glider_icon(pic, cx, cy, s, color=GLIDER):
    """A hang glider seen from ahead and above: a delta wing with its pilot."""
    draw(pic, polygon([(cx, cy - 0.35 * s), (cx + s, cy + 0.2 * s), (cx + 0.15 * s, cy + 0.05 * s),
                       (cx, cy + 0.12 * s), (cx - 0.15 * s, cy + 0.05 * s),
                       (cx - s, cy + 0.2 * s)]), color)
    draw(pic, segment(cx, cy + 0.05 * s, cx, cy + 0.45 * s, 0.05 * s), GREY)
    draw(pic, segment(cx - 0.18 * s, cy + 0.45 * s, cx + 0.18 * s, cy + 0.45 * s, 0.05 * s), GREY)
    draw(pic, circle(cx, cy + 0.55 * s, 0.09 * s), DEEP)


def arrow(pic, ax, ay, bx, by, width, color=YELLOW):
    draw(pic, segment(ax, ay, bx, by, width), color)
    ang = math.atan2(by - ay, bx - ax)
    h = width * 2.2
    pts = [(bx + math.cos(ang) * h * 0.6, by + math.sin(ang) * h * 0.6),
           (bx + math.cos(ang + 2.3) * h, by + math.sin(ang + 2.3) * h),
           (bx + math.cos(ang - 2.3) * h, by + math.sin(ang - 2.3) * h)]
    draw(pic, polygon(pts), color)


def speaker(pic, cx, cy, s, color=WHITE):
    draw(pic, polygon([(cx - 0.5 * s, cy - 0.2 * s), (cx - 0.25 * s, cy - 0.2 * s),
                       (cx + 0.1 * s, cy - 0.5 * s), (cx + 0.1 * s, cy + 0.5 * s),
                       (cx - 0.25 * s, cy + 0.2 * s), (cx - 0.5 * s, cy + 0.2 * s)]), color)


def waves(pic, cx, cy, s, color=WHITE):
    for r in (0.3, 0.5):
        sdf, _ = circle(cx, cy, r * s)
        ring = lambda px, py, sdf=sdf: max(abs(sdf(px, py)) - 0.04 * s, -(px - cx - 0.05 * s))
        pic.shape(ring, color, (cx, cy - s, cx + s, cy + s))


def note(pic, cx, cy, s, color=WHITE):
    draw(pic, circle(cx - 0.25 * s, cy + 0.3 * s, 0.15 * s), color)
    draw(pic, circle(cx + 0.25 * s, cy + 0.2 * s, 0.15 * s), color)
    draw(pic, segment(cx - 0.12 * s, cy + 0.3 * s, cx - 0.12 * s, cy - 0.4 * s, 0.07 * s), color)
    draw(pic, segment(cx + 0.38 * s, cy + 0.2 * s, cx + 0.38 * s, cy - 0.5 * s, 0.07 * s), color)
    draw(pic, segment(cx - 0.12 * s, cy - 0.4 * s, cx + 0.38 * s, cy - 0.5 * s, 0.14 * s), color)


def cross_out(pic, cx, cy, s, color=RED):
    draw(pic, segment(cx - 0.45 * s, cy - 0.45 * s, cx + 0.45 * s, cy + 0.45 * s, 0.12 * s), color)


def ring_scene(pic, x, y, w, h):
    """Three rings in a row, shrinking into the distance, and a glider flying at them."""
    for i, (fx, fy, fr) in enumerate([(0.72, 0.42, 0.16), (0.5, 0.48, 0.23), (0.24, 0.52, 0.32)]):
        color = YELLOW if i < 2 else ORANGE
        draw(pic, ellipse_ring(x + fx * w, y + fy * h, fr * h * 0.55, fr * h, 0.035 * h), color)
    glider_icon(pic, x + 0.2 * w, y + 0.8 * h, 0.12 * w)


def landing_scene(pic, x, y, w, h):
    """A target of four circles seen from above at a slant, a coin trail and a glider."""
    cx, cy = x + 0.55 * w, y + 0.72 * h
    for r, c in zip([0.42, 0.31, 0.2, 0.09], [(50, 105, 200), WHITE, (230, 90, 40), YELLOW]):
        pic.shape(lambda px, py, r=r: math.hypot((px - cx) / (r * w), (py - cy) / (r * w * 0.35))
                  * min(r * w, r * w * 0.35) - min(r * w, r * w * 0.35), c,
                  (cx - r * w, cy - r * w * 0.35, cx + r * w, cy + r * w * 0.35))
    for i in range(5):
        t = i / 4
        draw(pic, circle(x + (0.15 + 0.3 * t) * w, y + (0.18 + 0.3 * t) * h, 0.03 * h), YELLOW)
    glider_icon(pic, x + 0.2 * w, y + 0.3 * h, 0.12 * w)


# --- Building blocks -------------------------------------------------------------------------

def lines_centred(pic, caption, cx, cy, unit, color=WHITE):
    """`caption`'s lines (split at "\n") centred on (cx, cy), 4 font pixels apart."""
    rows = caption.split("\n")
    step = (FONT_H + 4) * unit
    top = cy - (step * (len(rows) - 1)) / 2
    for i, row in enumerate(rows):
        centred(pic, row, cx, top + i * step, unit, color)


def button(name, w, h, caption, base, k=2.0, unit=None, icon=None, pressed=False):
    """A button: its frame a nine-slice layer, its caption or icon a layer that keeps its
    shape, centred. A caption may have lines (split at "\n")."""
    art = Layered(w, h, k)
    m = 3
    dy = 3 if pressed else 0
    r = min(h * 0.3, 28)
    side = math.ceil(m + r + 1)
    frame = art.layer("slice", margins=(side, math.ceil(m + dy + r + 1), side,
                                        math.ceil(m + r + 2)))
    if not pressed:
        draw(frame, rounded(m, m + 4, w - 2 * m, h - 2 * m - 4, r), NAVY, 0.45)  # shadow
    top, bottom = (darker(base, 0.8), darker(base, 0.6)) if pressed else (
        mix(base, WHITE, 0.25), darker(base, 0.85))
    draw(frame, rounded(m, m + dy, w - 2 * m, h - 2 * m - 4, r), NAVY)
    draw(frame, rounded(m + 3, m + 3 + dy, w - 2 * m - 6, h - 2 * m - 10, r - 3),
         vertical(top, bottom, m, h - m))
    if icon or caption:
        face = art.layer("fit")
        if icon:
            icon(face, w / 2, h / 2 - 2 + dy, min(w, h) * 0.55)
        if caption:
            longest = max(caption.split("\n"), key=len)
            unit = unit or max(2, math.floor(min(h * 0.065, (w - 70) / max(1, len(longest) * 6))))
            # Clear of the frame's rounded ends by a font pixel or two.
            assert text_width(longest, unit) <= w - 2 * (m + 6) - 2 * unit, (name, caption)
            lines_centred(face, caption, w / 2, h / 2 - 2 + dy, unit)
    art.save(name)


def button_pair(stem, w, h, caption, base, **kw):
    button(stem + ".png", w, h, caption, base, **kw)
    button(stem + "_down.png", w, h, caption, base, pressed=True, **kw)


# Every HUD caption is drawn this size (font pixels of 3 canvas units), and on a screen wider
# than 16:10, where the panels stretch, this much taller (so over 10 CSS px on a phone held
# sideways, where a canvas unit is under half a CSS px high).
HUD_CAPTION_UNIT = 3
HUD_CAPTION_GROW = 1.15


def hud_panel(name, caption, well):
    """A readout panel of the HUD (235 x 66): the caption on the left, the number's well on the
    right at `well` (x, width), under the label that the HUD places there; the well is a
    frame of its own, so it stays under the label at any screen shape."""
    w, h = 235, 66
    art = Layered(w, h, 2)
    frame = art.layer("slice", margins=(19, 19, 19, 22))
    draw(frame, rounded(2, 4, w - 4, h - 6, 16), NAVY, 0.5)
    draw(frame, rounded(2, 2, w - 4, h - 6, 16), vertical(DEEP, NAVY, 0, h), 0.88)
    # The orange accent along the top edge leaves the whole left side to the caption.
    draw(frame, rounded(18, 5, w - 36, 3, 1.5), ORANGE)
    wx, ww = well
    pit = art.layer("slice", place=(wx, 10, ww, h - 22), margins=(11, 11, 11, 11))
    draw(pit, rounded(wx, 10, ww, h - 22, 10), (8, 16, 32), 0.55)
    # The caption between the frame's left edge and the well.
    room = (5, 4, wx - 6, h - 8)
    face = art.layer("contain", place=room, grow=HUD_CAPTION_GROW)
    unit = HUD_CAPTION_UNIT
    total = text_width(caption, unit)
    assert total <= room[2], (name, caption, total, room)
    x = room[0] + (room[2] - total) / 2
    text(face, caption, x, h / 2 - 1 - FONT_H * unit / 2, unit, YELLOW)
    art.save(name)


def title(name, w, h, caption, color=YELLOW, unit=None, ribbon=DEEP):
    """A title plaque: a pill-shaped nine-slice frame and its caption, clear of the round
    ends."""
    art = Layered(w, h, 2)
    end = math.ceil(h * 0.45 + 1)
    frame = art.layer("slice", margins=(end, math.floor(h / 2) - 1, end, math.floor(h / 2) - 1))
    draw(frame, rounded(0, 0, w, h, h * 0.45), NAVY, 0.8)
    draw(frame, rounded(4, 4, w - 8, h - 8, h * 0.4), vertical(mix(ribbon, WHITE, 0.15), ribbon,
                                                               0, h), 0.95)
    unit = unit or math.floor(min(h * 0.085, (w - h) / text_width(caption, 1)) * 2) / 2
    assert text_width(caption, unit) <= w - h, (name, caption)
    face = art.layer("fit")
    centred(face, caption, w / 2, h / 2, unit, color)
    art.save(name)


def card(pic, x, y, w, h, heading, color=YELLOW):
    draw(pic, rounded(x, y, w, h, 24), NAVY, 0.85)
    draw(pic, rounded(x + 4, y + 4, w - 8, h - 8, 20), vertical(DEEP, NAVY, y, y + h), 0.9)
    if heading:
        centred(pic, heading, x + w / 2, y + 42, 5, color)


def card_art(w, h, k=1):
    """A card picture: its frame a nine-slice layer; returns the art and the layer of its
    contents, which keeps its shape."""
    art = Layered(w, h, k)
    card(art.layer("slice", margins=(26, 26, 26, 26)), 0, 0, w, h, None)
    return art, art.layer("fit")


def tick(pic, cx, cy, s, color=WHITE):
    draw(pic, segment(cx - 0.32 * s, cy + 0.02 * s, cx - 0.08 * s, cy + 0.26 * s, 0.15 * s), color)
    draw(pic, segment(cx - 0.08 * s, cy + 0.26 * s, cx + 0.34 * s, cy - 0.24 * s, 0.15 * s), color)


# --- The pictures ----------------------------------------------------------------------------

def ring_screens():
    # Backdrop of the overlays: the run stays visible, dimmed.
    pic = Picture(1280, 800, 0.25)
    pic.shape(lambda x, y: -1, lambda x, y: NAVY, (0, 0, 1280, 800),
              alpha=0.55)
    pic.save("overlay_backdrop.png")

    button_pair("button_pause", 80, 80, "", SKY, icon=lambda p, cx, cy, s: (
        draw(p, rounded(cx - 0.3 * s, cy - 0.35 * s, 0.2 * s, 0.7 * s, 0.05 * s), WHITE),
        draw(p, rounded(cx + 0.1 * s, cy - 0.35 * s, 0.2 * s, 0.7 * s, 0.05 * s), WHITE)))
    # Each panel's well lies under its number, which the HUD centres 155 to 170 units from
    # the panel's left edge (numbers up to five characters wide); the pressure's number ends
    # at 220 (its style aligns it right), clear of the longest caption.
    hud_panel("panel_score.png", "SCORE", (112, 96))
    hud_panel("panel_coins.png", "COINS", (107, 96))
    hud_panel("panel_distance.png", "TARGET", (128, 84))
    hud_panel("panel_pressure.png", "PRESSURE", (147, 80))
    hud_panel("panel_speed.png", "SPEED", (128, 84))
    hud_panel("panel_height.png", "HEIGHT", (118, 84))
    hud_panel("panel_time.png", "TIME", (128, 84))

    # The coin panel's sign that the stage's coins are all in: a green badge with a tick.
    art = Layered(28, 28, 3)
    face = art.layer("fit")
    draw(face, circle(14, 15, 12.5), NAVY, 0.5)
    draw(face, circle(14, 14, 12.5), WHITE)
    draw(face, circle(14, 14, 10.5), GREEN)
    tick(face, 14, 14, 16)
    art.save("badge_goal.png")

    title("title_paused.png", 603, 75, "PAUSED")
    title("title_game_over.png", 603, 75, "GAME OVER", WHITE, ribbon=darker(RED, 0.8))
    title("title_round_over.png", 603, 75, "ROUND COMPLETE", WHITE, ribbon=darker(GREEN, 0.8))
    title("stage_complete.png", 810, 77, "ALL STAGES COMPLETE!", YELLOW, ribbon=darker(GREEN, 0.7))

    # Buttons of one size side by side: one caption size, the longest caption's.
    button_pair("button_menu", 343, 128, "MENU", DEEP, unit=6)
    button_pair("button_resume", 343, 128, "RESUME", GREEN, unit=6)
    button_pair("button_restart", 343, 128, "RESTART", ORANGE, unit=6)
    button_pair("button_next", 343, 128, "NEXT", GREEN, unit=6)
    button_pair("button_continue", 120, 120, "", GREEN, icon=lambda p, cx, cy, s: draw(
        p, polygon([(cx - 0.3 * s, cy - 0.4 * s), (cx + 0.42 * s, cy), (cx - 0.3 * s, cy + 0.4 * s)]),
        WHITE))

    for name, heading, lines, scene in [
            ("next_course.png", "COURSE CLEARED!",
             ["THE NEXT COURSE IS HARDER: FIRST OUTER RINGS BESIDE THE INNER ONES, THEN A SIDE "
              "WIND THAT GROWS WITH EVERY COURSE.", "TAP OR CLICK THE ARROW TO FLY ON."],
             ring_scene),
            ("next_stage.png", "STAGE CLEARED!",
             ["ON TO THE NEXT STAGE.", "THE WIND IS GETTING STRONGER.", "GET READY..."],
             landing_scene)]:
        w, h = 666, 536
        art, face = card_art(w, h)
        centred(face, heading, w / 2, 42, 5, YELLOW)
        scene(face, 60, 72, 546, 200)
        y = 290
        for line in lines:
            y = paragraph(face, line, 50, y, 566, 3, gap=6) + 10
        # Every line inside the card, clear of its rounded lower edge.
        assert y <= h - 20, (name, y)
        art.save(name)

    for name, caption, well in [("result_score.png", "SCORE", (160, 112)),
                                ("result_best.png", "BEST", (180, 100))]:
        w, h = 286, 66
        art = Layered(w, h, 2)
        frame = art.layer("slice", margins=(20, 20, 20, 20))
        draw(frame, rounded(2, 2, w - 4, h - 4, 18), vertical(DEEP, NAVY, 0, h), 0.92)
        wx, ww = well
        pit = art.layer("slice", place=(wx, 9, ww, h - 18), margins=(11, 11, 11, 11))
        draw(pit, rounded(wx, 9, ww, h - 18, 10), (8, 16, 32), 0.6)
        face = art.layer("fit", place=(14, 0, wx - 18, h))
        centred(face, caption, 14 + (wx - 18) / 2, h / 2, 4, YELLOW)
        art.save(name)


def menu_screens():
    pic = Picture(1280, 800, 0.25)
    pic.shape(lambda x, y: -1, lambda x, y: NAVY, (0, 0, 1280, 800), alpha=0.72)
    pic.save("menu_backdrop.png")

    pic = Picture(1280, 800, 0.5)
    pic.rows(0, 800, lambda y: mix(SKY, NAVY, y / 800))
    for i in range(7):  # soft clouds
        cx, cy = 120 + i * 190, 140 + (i * 97) % 260
        draw(pic, rounded(cx - 90, cy - 22, 180, 44, 22), PALE, 0.18)
    pic.save("mode_backdrop.png")

    title("title_modes.png", 373, 90, "CHOOSE A MODE", unit=3.5)
    for stem, caption, base, scene in [("button_mode_rings", "RING COURSE", SKY, ring_scene),
                                       ("button_mode_landing", "LANDING", GREEN, landing_scene)]:
        for pressed in (False, True):
            w, h = 528, 348
            art = Layered(w, h, 1)
            dy = 4 if pressed else 0
            frame = art.layer("slice", margins=(44, 44 + dy, 44, 44))
            draw(frame, rounded(6, 12, w - 12, h - 16, 36), NAVY, 0.5)
            draw(frame, rounded(6, 6 + dy, w - 12, h - 16, 36), NAVY)
            top = mix(base, WHITE, 0.3) if not pressed else darker(base, 0.8)
            draw(frame, rounded(12, 12 + dy, w - 24, h - 28, 30),
                 vertical(top, darker(base, 0.6), 0, h))
            face = art.layer("fit")
            scene(face, 40, 20 + dy, w - 80, 230)
            centred(face, caption, w / 2, 290 + dy, 6)
            art.save(stem + ("_down.png" if pressed else ".png"))

    button_pair("button_help", 335, 109, "HOW TO PLAY", ORANGE, unit=4)
    button_pair("button_back", 91, 89, "", DEEP, icon=lambda p, cx, cy, s: arrow(
        p, cx + 0.35 * s, cy, cx - 0.15 * s, cy, 0.16 * s, WHITE))
    button_pair("button_play", 442, 145, "PLAY", ORANGE, unit=9)
    button_pair("button_rate", 201, 75, "RATE", DEEP, unit=3)  # as MORE GAMES beside it
    button_pair("button_more", 201, 75, "MORE\nGAMES", DEEP, unit=3)

    def toggle(stem, icon, off):
        def draw_icon(p, cx, cy, s):
            icon(p, cx, cy, s)
            if off:
                cross_out(p, cx, cy, s)
        button_pair(stem, 77, 61, "", GREY if off else SKY, icon=draw_icon)
    sound = lambda p, cx, cy, s: (speaker(p, cx - 0.12 * s, cy, s * 0.8),
                                  waves(p, cx - 0.1 * s, cy, s * 0.8))
    toggle("button_sound_on", sound, False)
    toggle("button_sound_off", sound, True)
    toggle("button_music_on", note, False)
    toggle("button_music_off", note, True)

    for name, caption, scene, hint in [
            ("loading_landing.png", "LANDING", landing_scene,
             "COLLECT THE COINS, THEN LAND SLOWLY ON THE TARGET."),
            ("loading_rings.png", "RING COURSE", ring_scene,
             "FLY THROUGH THE BLINKING RINGS IN ORDER, THEN LAND.")]:
        w, h = 942, 602
        art, face = card_art(w, h)
        centred(face, caption, 471, 70, 8, YELLOW)
        scene(face, 150, 120, 642, 330)
        # Two lines, big enough to read on a phone held sideways.
        hint = hint.replace(", THEN", ",\nTHEN")
        assert all(text_width(line, 3.5) <= w - 80 for line in hint.split("\n"))
        lines_centred(face, hint, 471, 500, 3.5)
        art.save(name)

    # The quit dialog: its Yes and No buttons sit on the panel's lower edge.
    w, h = 616, 298
    art, face = card_art(w, h)
    centred(face, "QUIT THE GAME?", w / 2, 95, 6, WHITE)
    centred(face, "YOUR PROGRESS IS SAVED.", w / 2, 160, 3, PALE)
    art.save("quit_panel.png")
    button_pair("button_yes", 99, 44, "YES", RED, unit=3)
    button_pair("button_no", 99, 44, "NO", GREEN, unit=3)

    help_page()
    turn_phone()
    game_title()


def phone(pic, cx, cy, w, h, angle):
    """A phone outline turned by `angle` degrees (landscape)."""
    a = math.radians(angle)
    pts = []
    for sx, sy in [(-1, -1), (1, -1), (1, 1), (-1, 1)]:
        x, y = sx * w / 2, sy * h / 2
        pts.append((cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)))
    draw(pic, polygon(pts), WHITE)
    inner = [(cx + (p[0] - cx) * 0.85, cy + (p[1] - cy) * 0.75) for p in pts]
    draw(pic, polygon(inner), SKY)


def help_page():
    """The help page: its sky a stretched layer, its cards and words a layer that keeps its
    shape, centred."""
    art = Layered(1280, 800, 1)
    sky = art.layer("stretch")
    sky.rows(0, 800, lambda y: mix(DEEP, NAVY, y / 800))
    pic = art.layer("fit")
    centred(pic, "HOW TO PLAY", 640, 110, 8, YELLOW)

    # Controls.
    card(pic, 50, 170, 575, 590, "CONTROLS")
    rows = [
        (lambda: (phone(pic, 130, 270, 90, 50, -18), arrow(pic, 165, 215, 100, 232, 6)),
         "TILT LEFT OR RIGHT TO TURN."),
        (lambda: (phone(pic, 130, 365, 90, 36, 0), arrow(pic, 130, 330, 130, 395, 6)),
         "TILT FORWARD TO DIVE AND GAIN SPEED."),
        (lambda: (phone(pic, 130, 460, 90, 36, 0), arrow(pic, 130, 490, 130, 425, 6)),
         "TILT BACK TO CLIMB."),
    ]
    y = 250
    for icon, caption in rows:
        icon()
        paragraph(pic, caption, 210, y, 390, 3)
        y += 95
    paragraph(pic, "CLIMBING HARD BUILDS PRESSURE. PAST 30 THE GLIDER BREAKS!", 80, 545,
              520, 3, ORANGE)
    paragraph(pic, "ON A COMPUTER: ARROW KEYS OR WASD. ESC PAUSES.", 80, 650, 520, 3, PALE)

    # Modes.
    card(pic, 655, 170, 575, 590, "MODES")
    ring_scene(pic, 690, 220, 180, 110)
    text(pic, "RING COURSE", 890, 262, 4, YELLOW)
    paragraph(pic, "FLY THROUGH THE RINGS IN ORDER, THEN LAND. OUTER RINGS AND SIDE WIND "
              "COME LATER.", 690, 350, 520, 3)
    landing_scene(pic, 690, 470, 180, 110)
    text(pic, "LANDING", 890, 512, 4, YELLOW)
    paragraph(pic, "THREE STAGES: COLLECT 30, 15, 30 COINS, THEN LAND SLOWLY ON THE TARGET.",
              690, 600, 520, 3)
    art.save("help_page.png")


def turn_phone():
    """What the page shows while the phone is held upright: a phone turning to landscape and
    the words, drawn into the middle of a portrait screen (one layer that keeps its shape)."""
    w, h = 720, 1100
    art = Layered(w, h, 1)
    pic = art.layer("fit")
    card(pic, 20, 20, w - 40, h - 40, None)
    centred(pic, "UPDRAFT", w / 2, 130, 9, YELLOW)
    # The phone upright, faded, and turned to landscape, with the turning arrow between.
    for angle, alpha in ((90, 0.35), (0, 1.0)):
        a = math.radians(angle)
        pw, ph = 300, 160
        pts = []
        for sx, sy in [(-1, -1), (1, -1), (1, 1), (-1, 1)]:
            x, y = sx * pw / 2, sy * ph / 2
            pts.append((w / 2 + x * math.cos(a) - y * math.sin(a),
                        500 + x * math.sin(a) + y * math.cos(a)))
        draw(pic, polygon(pts), WHITE, alpha)
        inner = [(w / 2 + (p[0] - w / 2) * 0.86, 500 + (p[1] - 500) * 0.78) for p in pts]
        draw(pic, polygon(inner), SKY, alpha)
    glider_icon(pic, w / 2, 490, 60)
    for i in range(24):  # the arc of the turn
        t = i / 23
        ang = math.radians(-150 + 90 * t)
        r = 210
        draw(pic, circle(w / 2 + r * math.cos(ang), 500 + r * math.sin(ang), 7), YELLOW)
    ang = math.radians(-60)
    arrow(pic, w / 2 + 210 * math.cos(ang - 0.2), 500 + 210 * math.sin(ang - 0.2),
          w / 2 + 210 * math.cos(ang), 500 + 210 * math.sin(ang), 14)
    lines_centred(pic, "TURN YOUR PHONE\nSIDEWAYS TO FLY", w / 2, 820, 6)
    centred(pic, "THE GAME WAITS.", w / 2, 960, 3.5, PALE)
    art.save("turn_phone.png")
    # Behind it, hiding the game: the sky of the mode select, without its clouds.
    pic = Picture(1280, 800, 0.05)
    pic.rows(0, 800, lambda y: mix(SKY, NAVY, y / 800))
    pic.save("turn_backdrop.png")


def game_title():
    """The game's name over the main menu, in the captions' pixel font."""
    w, h = 760, 170
    art = Layered(w, h, 2)
    pic = art.layer("fit")
    unit = 16
    x = w / 2 - text_width("UPDRAFT", unit) / 2
    y = 20
    # A deep outline under the letters, then the letters in a warm gradient.
    for ox, oy in ((-3, 0), (3, 0), (0, -3), (0, 3), (4, 6)):
        text(pic, "UPDRAFT", x + ox, y + oy, unit, NAVY, shadow=False)
    cx = x
    for ch in "UPDRAFT":
        for gy, line in enumerate(glyph(ch)):
            for gx, bit in enumerate(line):
                if bit == "1":
                    pic.block(cx + gx * unit, y + gy * unit, unit, unit,
                              mix(YELLOW, ORANGE, gy / 6))
        cx += 6 * unit
    centred(pic, "A HANG-GLIDING GAME", w / 2, h - 12, 3, WHITE)
    art.save("title_game.png")


def house_ad_screens():
    """The house-ad panel: a dimmed screen, a frame around the promoted game's picture
    (1000 x 625 at (140, 50)), the countdown's badge and the close button beside its top right
    corner, and the ribbon under the picture. The frame is a layer of its own, so it stays
    around the picture at any screen shape."""
    art = Layered(1280, 800, 0.5)
    dim = art.layer("stretch")
    dim.shape(lambda x, y: -1, lambda x, y: NAVY, (0, 0, 1280, 800), alpha=0.85)
    frame = art.layer("slice", place=(126, 36, 1028, 653), margins=(22, 22, 22, 22))
    draw(frame, rounded(126, 36, 1028, 653, 20), ORANGE)
    draw(frame, rounded(132, 42, 1016, 641, 16), NAVY)
    art.save("house_ad_backdrop.png")

    art = Layered(84, 84, 2)
    pic = art.layer("fit")
    draw(pic, circle(42, 45, 38), NAVY, 0.5)
    draw(pic, circle(42, 42, 38), NAVY)
    draw(pic, circle(42, 42, 33), vertical(SKY, DEEP, 9, 75))
    art.save("house_ad_badge.png")

    def cross(p, cx, cy, s):
        for sx in (-1, 1):
            draw(p, segment(cx - 0.3 * s * sx, cy - 0.3 * s, cx + 0.3 * s * sx, cy + 0.3 * s,
                            0.16 * s), WHITE)
    button_pair("button_close", 84, 84, "", RED, icon=cross)

    w, h = 420, 70
    art = Layered(w, h, 2)
    frame = art.layer("slice", margins=(32, 32, 32, 36))
    draw(frame, rounded(0, 4, w, h - 4, 30), NAVY, 0.5)
    draw(frame, rounded(0, 0, w, h - 4, 30), vertical(mix(ORANGE, WHITE, 0.25), darker(ORANGE),
                                                      0, h))
    face = art.layer("fit")
    centred(face, "GET IT NOW", w / 2, h / 2 - 2, 5)
    art.save("house_ad_ribbon.png")


if __name__ == "__main__":
    ring_screens()
    menu_screens()
    house_ad_screens()
    print("wrote the screen pictures to", OUT.relative_to(ROOT))
