#!/usr/bin/env python3
"""Generates the menu scene reproducibly.

    python3 tools/make_menu.py    # writes assets/scenes/Menu.json

The main menu draws no background of its own: behind it a glider hangs in the air over the
landscape, seen by a fixed camera. The object "Menu" carries the menu, its music and, as an
inactive child, the animated loading text that the loading screen switches on.
"""
import make_scenes
import screen_styles
from make_scenes import SCENES, environment, obj, write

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
         "style": {"name": "loadingText", "font": "DejaVuSans", "fontSize": 34, "bold": True,
                   "color": [1, 0.83, 0.3, 1], "align": "MiddleLeft"}},
        {"type": "loadingAnimation", "Loading_text": "Loading"}])
    menu_object = obj("Menu", components=[
        {"type": "AudioSource", "clip": "menu_music.wav", "loop": True, "volume": 0.6},
        {"type": "Menu"} | screen_styles.MENU,
    ], children=[loading_text])
    return {"objects": [environment(1400), terrain, camera,
                        display_glider((1.6, 61.9, 8.5), (-24, -25, 16)), menu_object]}


if __name__ == "__main__":
    write(SCENES / "Menu.json", menu())
    print("wrote the menu scene")
