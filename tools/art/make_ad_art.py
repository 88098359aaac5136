#!/usr/bin/env python3
"""Generates the pictures of the simulated ads and of the ad wait popup, in the palette of
tools/art/drawing.py, with the screens' glider (tools/art/make_screen_art.py).

    python3 tools/art/make_ad_art.py    # writes assets/textures/ad_*.png and wait_popup.png

Every simulated ad carries an "AD" badge, so a player never mistakes it for the game.
"""
from drawing import (DEEP, GLIDER, NAVY, ORANGE, PALE, SKY, WHITE, YELLOW, Picture, centred,
                     circle, darker, draw, mix, polygon, rounded, segment, text, vertical)
from make_screen_art import glider_icon


def badge(pic, x, y, unit=2):
    """The "AD" mark in a yellow box, top left at (x, y)."""
    draw(pic, rounded(x, y, 17 * unit, 11 * unit, 2 * unit), YELLOW)
    text(pic, "AD", x + 3 * unit, y + 2 * unit, unit, NAVY, shadow=False)


def hills(pic, w, h, top):
    draw(pic, polygon([(0, h), (0, top + 40), (w * 0.3, top), (w * 0.55, top + 50),
                       (w * 0.8, top + 10), (w, top + 45), (w, h)]), mix(SKY, NAVY, 0.45))
    draw(pic, polygon([(0, h), (0, top + 90), (w * 0.4, top + 60), (w * 0.7, top + 100),
                       (w, top + 70), (w, h)]), (64, 140, 86))


def banner():
    # 320 x 50, drawn at twice the density.
    w, h = 320, 50
    pic = Picture(w, h, 2)
    draw(pic, rounded(0, 0, w, h, 6), vertical(mix(SKY, WHITE, 0.2), DEEP, 0, h))
    glider_icon(pic, 52, 27, 20)
    text(pic, "UPDRAFT PRO", 84, 9, 2, YELLOW)
    text(pic, "FLY FURTHER", 84, 32, 1.5, WHITE)
    draw(pic, rounded(250, 12, 60, 26, 8), ORANGE)
    centred(pic, "GET", 280, 25, 2)
    badge(pic, 3, 3, 1.5)
    pic.save("ad_banner.png")
    # The strip a smart banner stretches across the screen's width behind it.
    strip = Picture(8, h, 2)
    strip.rows(0, h, lambda y: mix(mix(SKY, WHITE, 0.2), DEEP, y / h))
    strip.save("ad_banner_strip.png")


def interstitial():
    w, h = 1280, 800
    pic = Picture(w, h, 0.5)
    pic.rows(0, h, lambda y: mix(mix(SKY, WHITE, 0.3), SKY, y / h))
    hills(pic, w, h, 520)
    glider_icon(pic, 1010, 400, 150)
    text(pic, "UPDRAFT PRO", 120, 150, 14, YELLOW)
    text(pic, "NEW SKIES. LONGER FLIGHTS.", 124, 290, 6, WHITE)
    draw(pic, rounded(120, 420, 360, 110, 40), NAVY, 0.5)
    draw(pic, rounded(120, 410, 360, 110, 40), ORANGE)
    centred(pic, "INSTALL", 300, 465, 8)
    badge(pic, 24, 24, 6)
    pic.save("ad_interstitial.png")


def video():
    w, h = 1280, 800
    pic = Picture(w, h, 0.5)
    pic.rows(0, h, lambda y: mix(NAVY, DEEP, y / h))
    hills(pic, w, h, 560)
    draw(pic, circle(640, 360, 130), darker(NAVY, 0.8), 0.7)
    draw(pic, polygon([(600, 290), (600, 430), (720, 360)]), WHITE)
    text(pic, "VIDEO", 120, 110, 12, YELLOW)
    badge(pic, 24, 24, 6)
    pic.save("ad_video.png")


def close_button():
    s = 56
    pic = Picture(s, s, 2)
    draw(pic, circle(s / 2, s / 2 + 2, s / 2 - 2), NAVY, 0.5)
    draw(pic, circle(s / 2, s / 2, s / 2 - 2), NAVY)
    draw(pic, circle(s / 2, s / 2, s / 2 - 5), mix(DEEP, WHITE, 0.1))
    draw(pic, segment(18, 18, 38, 38, 5), WHITE)
    draw(pic, segment(38, 18, 18, 38, 5), WHITE)
    pic.save("ad_close.png")


def wait_popup():
    # The panel behind the wait popup's loading text, 520 x 220 of the canvas.
    w, h = 520, 220
    pic = Picture(w, h, 1)
    draw(pic, rounded(0, 6, w, h - 6, 40), NAVY, 0.5)
    draw(pic, rounded(0, 0, w, h - 6, 40), NAVY, 0.92)
    draw(pic, rounded(6, 6, w - 12, h - 18, 34), vertical(DEEP, NAVY, 0, h), 0.95)
    glider_icon(pic, 92, 100, 50, GLIDER)
    centred(pic, "AN AD IS COMING UP", 300, 60, 3, PALE)
    pic.save("wait_popup.png")


if __name__ == "__main__":
    banner()
    interstitial()
    video()
    close_button()
    wait_popup()
    print("wrote the ad pictures")
