#!/usr/bin/env python3
"""Generates the menu scene reproducibly.

    python3 tools/scenes/make_menu.py    # writes assets/scenes/Menu.json

The main menu draws no background of its own: behind it a glider hangs in the air over the
landscape, seen by a fixed camera. The object "Menu" carries the menu, its music and, as an
inactive child, the animated loading text that the loading screen switches on.

The object "ads" holds the advertising: child 0 the interstitial's wait popup, child 1 the
house-ad controller "HomeAds", whose child 0 is the house-ad panel (child 0 of the panel: the
picture button, whose child 0 shows each time the panel opens).
"""
import make_scenes
import screen_styles
from make_scenes import SCENES, environment, fps_readout, obj, write

# Components of the glider template that fly it; the backdrop's glider only shows itself.
FLYING = {"RigidBody", "BoxCollider", "AudioSource", "FlightScript", "Collider1"}


def display_glider(position, euler):
    g = make_scenes.glider()
    g["name"] = "menu glider"
    g.pop("tag", None)  # not the player's glider
    g["components"] = [c for c in g["components"] if c["type"] not in FLYING]
    g["children"] = [c for c in g["children"] if c["name"] != "wreck"]
    for c in g["children"]:
        c["children"] = [k for k in c.get("children", []) if k["name"] != "Player"]
    g["position"] = list(position)
    g["euler"] = list(euler)
    return g


def house_ad_controller():
    """The house-ad controller and its panel, in the retained UI. The picture fills the frame
    of the backdrop; the countdown and then the close button sit beside its top right corner."""
    picture = [140, 50, 1000, 625]
    corner = [1166, 24, 84, 84]
    ribbon = obj("house ad ribbon", components=[
        {"type": "PictureElement", "rect": [430, 700, 420, 70], "picture": "house_ad_ribbon.png"}])
    picture_button = obj("house ad picture", components=[
        {"type": "PictureElement", "rect": picture, "picture": ""},
        {"type": "UiButton", "rect": picture, "style": {"name": "houseAdPicture"}}],
        children=[ribbon])
    countdown = obj("house ad countdown", components=[
        {"type": "PictureElement", "rect": corner, "picture": "house_ad_badge.png"},
        {"type": "TextLabel", "rect": corner, "text": "4",
         "style": screen_styles.label("houseAdCountdown", 40)}])
    close = obj("house ad close", active=False, components=[
        {"type": "UiButton", "rect": corner, "style": screen_styles.button("houseAdClose", "button_close"),
         "target": "HomeAds", "message": "CrossBtnPress"}])
    status = obj("house ad status", components=[
        {"type": "TextLabel", "rect": [140, 772, 1000, 24], "text": "",
         "style": screen_styles.label("houseAdStatus", screen_styles.READABLE,
                                                [0.77, 0.89, 0.96, 0.8])}])
    panel = obj("house ad panel", active=False, components=[
        {"type": "PictureElement", "rect": [0, 0, 1280, 800], "picture": "house_ad_backdrop.png"}],
        children=[picture_button, countdown, close, status])
    # The desktop build stands in for the phone build: pictures are fetched.
    home_ads = obj("HomeAds", components=[
        {"type": "HomeAds", "android_": True, "show_ads": True, "AdsStatus": "house ad status",
         "AdsShowImg": "house ad picture", "TimerText": "house ad countdown",
         "CrossBtn": "house ad close"}], children=[panel])
    return home_ads


def ads():
    popup = obj("wait popup", active=False, children=[
        obj("wait panel", components=[
            {"type": "PictureElement", "rect": [380, 290, 520, 220], "picture": "wait_popup.png"}]),
        obj("wait text", components=[
            {"type": "TextLabel", "rect": [560, 375, 300, 60], "text": "",
             "style": screen_styles.label("waitText", 34, screen_styles.GOLD, "MiddleLeft")},
            {"type": "loadingAnimation", "Loading_text": "Loading"}])])
    dispatcher = {
        "type": "AdsCallingScript",
        "appId": "updraft-desktop-app",
        "useBanner": False,  # the menu asks for its banner as soon as it finds "ads"
        "isSmartBanner": True,  # the 320 x 50 banner, clear of the menu's buttons
        "Banner_onDown": False,
        "BannerId": "updraft-menu-banner",
        "useIntertitial": True,
        "interId": "updraft-interstitial",
        "useRwrdVideo": False,
        "RwrdVideoId": "updraft-rewarded",
        "istest": False,
        "popUp_": "wait popup",
        "CampaignAds": "HomeAds",
    }
    return obj("ads", components=[dispatcher], children=[popup, house_ad_controller()])


def menu():
    # The far hills are the ground's own, raised along its border.
    terrain = obj("Ground", (-700, 8, -200), components=[
        {"type": "Terrain", "size": [1600, 30, 1050], "resolution": 257, "seed": 5,
         "featureSize": 240, "roughness": 0.5, "color": [0.36, 0.56, 0.27],
         "rimHeight": 190, "rimWidth": 300}])
    camera = obj("Main Camera", (0, 60, 0), euler=(4, 0, 0), components=[
        {"type": "Camera", "fieldOfView": 60, "nearPlane": 0.3, "farPlane": 2500}])
    loading_text = obj("Loading text", active=False, components=[
        {"type": "TextLabel", "rect": [560, 612, 320, 60], "text": "",
         "style": screen_styles.label("loadingText", 34, screen_styles.GOLD, "MiddleLeft")},
        {"type": "loadingAnimation", "Loading_text": "Loading"}])
    menu_object = obj("Menu", components=[
        {"type": "AudioSource", "clip": "menu_music.mp3", "loop": True, "volume": 0.6},
        {"type": "Menu"} | screen_styles.MENU,
        # After the menu, so they draw over it.
        {"type": "OptionsPage"} | screen_styles.OPTIONS,
        {"type": "HistoryPage"} | screen_styles.HISTORY,
    ], children=[loading_text])
    return {"objects": [environment(1400), terrain, camera,
                        display_glider((-5.0, 62.0, 8.6), (-20, 35, -18)), menu_object,
                        ads(), fps_readout()]}


if __name__ == "__main__":
    write(SCENES / "Menu.json", menu())
    print("wrote the menu scene")
