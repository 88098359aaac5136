"""The pictures and styles of the game's screens, as the scene generators set them on the
course manager ("RingController") and the menu. The pictures come from tools/art/.
Every text is in the game's own pixel font, the captions' face (engine/render/
pixel_font_rasterizer.h)."""

WHITE = [1, 1, 1, 1]
GOLD = [1, 0.83, 0.3, 1]
FONT = "UpdraftPixel"
# The smallest font size of a text the GUI draws: its capitals, 7 font pixels of
# round(size x scale / 10) screen pixels, come to 4 pixels a font pixel on phones held
# sideways (915 x 412 at 2.625, 844 x 390 at 3), over 9 CSS px.
READABLE = 26


def button(name, stem):
    return {"name": name, "normal": stem + ".png", "active": stem + "_down.png"}


def label(name, size=30, color=WHITE, align="MiddleCenter"):
    return {"name": name, "font": FONT, "fontSize": size, "bold": True, "color": color,
            "align": align}


def captioned(name, stem, size):
    """A button whose caption the game draws: white, centred."""
    return button(name, stem) | {"font": FONT, "fontSize": size, "bold": True, "color": WHITE,
                                 "align": "MiddleCenter"}


# Ring's fields: the HUD, the overlays and the result panel.
RING = {
    "bkgrnd": "overlay_backdrop.png",
    "pauseBtn": button("pauseBtn", "button_pause"),
    "scoreBG": "panel_score.png",
    "socreText": label("socreText"),
    "pressureBG": "panel_pressure.png",
    "presText": label("presText", align="MiddleRight"),  # clear of its long caption
    "distanceBG": "panel_distance.png",
    "distText": label("distText"),
    "speedBG": "panel_speed.png",
    "speedText": label("speedText"),
    "timeBG": "panel_time.png",
    "timeText": label("timeText"),
    "stageCom": "stage_complete.png",
    "coins": "panel_coins.png",
    "coinText": label("coinText", 28),
    "height": "panel_height.png",
    "heiText": label("heiText"),
    "pauseLogo": "title_paused.png",
    "gOverLogo": "title_game_over.png",
    "rOverLogo": "title_round_over.png",
    "menuBtn": button("menuBtn", "button_menu"),
    "resumeBtn": button("resumeBtn", "button_resume"),
    "restartBtn": button("restartBtn", "button_restart"),
    "nextBtn": button("nextBtn", "button_next"),
    "nextScreen1": "next_course.png",
    "nextScreen2": "next_stage.png",
    "contBtn": button("contBtn", "button_continue"),
    "infoText": label("infoText", READABLE, WHITE, "UpperLeft"),
    "GOScore": label("GOScore", 34, GOLD),
    "GOHScore": label("GOHScore", 34, GOLD),
    "goScrBG": "result_score.png",
    "goHScrBG": "result_best.png",
}

# Menu's fields: main menu, mode select, help, loading screen and quit dialog.
MENU = {
    "bkgrnd": "menu_backdrop.png",
    "logo": "title_modes.png",
    "quitBG": "quit_panel.png",
    "yesBtn": button("yesBtn", "button_yes"),
    "noBtn": button("noBtn", "button_no"),
    "playBkgrnd": "mode_backdrop.png",
    "playMode": "title_modes.png",
    "playBtn": button("playBtn", "button_play"),
    "likeBtn": button("likeBtn", "button_rate"),
    "moreBtn": button("moreBtn", "button_more"),
    "soundBtn": button("soundBtn", "button_sound_on"),
    "soundBtnOff": button("soundBtnOff", "button_sound_off"),
    "musicBtn": button("musicBtn", "button_music_on"),
    "musicBtnOff": button("musicBtnOff", "button_music_off"),
    "transBG": "menu_backdrop.png",
    "transBG2": "mode_backdrop.png",
    "loading1": "loading_landing.png",
    "loading2": "loading_rings.png",
    "help": "help_page.png",
    "modes": "title_modes.png",
    "helpBtn": button("helpBtn", "button_help"),
    "mode1": button("mode1", "button_mode_rings"),
    "mode2": button("mode2", "button_mode_landing"),
    "backBtn": button("backBtn", "button_back"),
}

PALE = [0.77, 0.89, 0.96, 1]


# The pages beyond the menu's own screens: the options and the flight history.
def page(open_rect, open_stem, title):
    return {
        "openRect": open_rect,
        "openBtn": button(open_stem.replace("button_", "") + "Btn", open_stem),
        "backdrop": "mode_backdrop.png",
        "title": title,
        "panel": "page_panel.png",
        "backBtn": button("pageBackBtn", "button_back"),
    }


OPTION_ROWS = {
    "rowText": label("rowText", READABLE, WHITE, "MiddleLeft"),
    "valueText": label("valueText", READABLE, GOLD),
    "hintText": label("hintText", READABLE, PALE, "MiddleRight"),
    "row": "page_row.png",
    "choiceBtn": captioned("choiceBtn", "button_choice", READABLE),
    "stepBtn": captioned("stepBtn", "button_step", 30),
    "recentreBtn": captioned("recentreBtn", "button_recentre", READABLE),
}

OPTIONS = page([39, 545, 77, 61], "button_options", "title_options.png") | OPTION_ROWS

# Over the pause screen: in its top right corner, the paused run showing through.
PAUSE_OPTIONS = page([1163, 120, 77, 61], "button_options", "title_options.png") | {
    "backdrop": ""} | OPTION_ROWS

HISTORY = page([1159, 545, 77, 61], "button_history", "title_history.png") | {
    "tabBtn": captioned("tabBtn", "button_tab", READABLE),
    "tabBtnOn": captioned("tabBtnOn", "button_tab_on", READABLE),
    "headText": label("headText", READABLE, GOLD, "MiddleLeft"),
    "entryText": label("entryText", READABLE, WHITE, "MiddleLeft"),
    "dateText": label("dateText", READABLE, PALE, "MiddleRight"),
    "hintText": label("hintText", READABLE, PALE),
    "row": "page_row.png",
}
