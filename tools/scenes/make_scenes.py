#!/usr/bin/env python3
"""Generates the level scenes and their templates reproducibly.

    python3 tools/scenes/make_scenes.py    # writes assets/scenes/{GamePlay,City}.json, assets/templates/*

The layouts the game code relies on (ring poses, launch points, target poses) live in the
code; this tool builds the world around them: terrain, scenery, coin trails and targets.
"""
import json
import math
import random
from pathlib import Path

import screen_styles

ROOT = Path(__file__).resolve().parents[2]
SCENES = ROOT / "assets" / "scenes"
TEMPLATES = ROOT / "assets" / "templates"


def obj(name, position=(0, 0, 0), euler=None, scale=None, tag=None, components=(), children=(),
        active=True):
    o = {"name": name, "position": [round(v, 4) for v in position]}
    if euler is not None:
        o["euler"] = [round(v, 4) for v in euler]
    if scale is not None:
        o["scale"] = [round(v, 4) for v in scale]
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def mesh(kind, color, **extra):
    c = {"type": "MeshRenderer", "mesh": kind, "color": list(color)}
    c.update(extra)
    return c


def box_collider(size=(1, 1, 1), trigger=False):
    c = {"type": "BoxCollider", "size": list(size)}
    if trigger:
        c["isTrigger"] = True
    return c


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


# --- Templates -------------------------------------------------------------------------------

GLIDER_RED = (0.86, 0.18, 0.16)
FRAME_GREY = (0.25, 0.25, 0.28)
PILOT_BLUE = (0.15, 0.3, 0.7)


STRIPE_WHITE = (0.95, 0.95, 0.92)
HELMET_YELLOW = (0.98, 0.78, 0.12)
HARNESS_GREY = (0.27, 0.29, 0.35)
VISOR_DARK = (0.08, 0.09, 0.12)
GLOVE_DARK = (0.12, 0.12, 0.14)
STRAP_GREY = (0.3, 0.3, 0.32)

# Where the pilot hangs, in the glider's frame, and where its hands hold the control bar (the
# bar lies across x at y -0.63, z 0) and the keel's hang point above.
PILOT_SEAT = (0, -0.5, -0.36)
HANG_POINT = (0, -0.04, -0.14)


def to_figure(p):
    """A point of the glider's frame in the pilot figure's (see glider())."""
    return (p[0], p[2] - PILOT_SEAT[2], -(p[1] - PILOT_SEAT[1]))


PILOT_HANDS_ON_BAR = [to_figure((-0.2, -0.63, 0)), to_figure((0.2, -0.63, 0))]
PILOT_HANDS_FLUNG = [(-0.3, 0.3, -0.12), (0.28, 0.12, 0.2)]


def limb(name, start, end, radius, color):
    """A cylinder from `start` to `end`: the unit cylinder's y axis turned onto the segment."""
    d = [e - s for s, e in zip(start, end)]
    length = math.sqrt(sum(v * v for v in d))
    pitch = math.degrees(math.acos(max(-1.0, min(1.0, d[1] / length))))
    heading = math.degrees(math.atan2(d[0], d[2]))
    middle = [(s + e) / 2 for s, e in zip(start, end)]
    return obj(name, middle, euler=(pitch, heading, 0), scale=(radius * 2, length, radius * 2),
               components=[mesh("cylinder", color)])


def pilot_figure(hands):
    """A prone pilot in its own frame: body along y, head at +y, belly toward +z. A helmet with
    its visor, the body in a harness that wraps the legs, and arms from the shoulders to
    `hands` (left, right) with gloves."""
    parts = [
        obj("harness", (0, -0.12, 0.01), scale=(0.21, 0.2, 0.19),
            components=[mesh("capsule", HARNESS_GREY)]),
        obj("torso", (0, 0.1, -0.005), scale=(0.2, 0.12, 0.17),
            components=[mesh("capsule", PILOT_BLUE)]),
        obj("helmet", (0, 0.31, -0.03), scale=(0.16, 0.17, 0.155),
            components=[mesh("sphere", HELMET_YELLOW)]),
        obj("visor", (0, 0.37, 0.025), euler=(-35, 0, 0), scale=(0.12, 0.045, 0.06),
            components=[mesh("sphere", VISOR_DARK)]),
    ]
    for side, hand in zip((-1, 1), hands):
        shoulder = (side * 0.085, 0.17, 0.0)
        which = "left" if side < 0 else "right"
        parts.append(limb(f"{which} arm", shoulder, hand, 0.027, PILOT_BLUE))
        parts.append(obj(f"{which} glove", hand, scale=(0.055, 0.055, 0.055),
                         components=[mesh("sphere", GLOVE_DARK)]))
    return parts


def glider():
    """The hang glider: wing, frame, pilot (child 2) and the hidden wreck (child 3)."""
    # A white chevron across the red sail: two smaller sails laid just above it.
    # The wing carries the glider's shadow on the ground (the ghost keeps only meshes).
    wing = obj("wing", (0, 0, 0), scale=(2.8, 1, 1.5),
               components=[mesh("wing", GLIDER_RED), {"type": "BlobShadow", "radius": 1.7}],
               children=[
                   obj("stripe", (0, 0.006, 0.1), scale=(0.72, 1, 0.72),
                       components=[mesh("wing", STRIPE_WHITE)]),
                   obj("stripe inner", (0, 0.012, 0.18), scale=(0.56, 1, 0.56),
                       components=[mesh("wing", GLIDER_RED)]),
               ])
    frame = obj("frame", (0, -0.3, -0.05), children=[
        obj("keel", (0, 0.28, 0), scale=(0.04, 0.04, 1.4), components=[mesh("box", FRAME_GREY)]),
        obj("left strut", (-0.22, -0.03, 0.05), euler=(0, 0, -20), scale=(0.03, 0.6, 0.03),
            components=[mesh("cylinder", FRAME_GREY)]),
        obj("right strut", (0.22, -0.03, 0.05), euler=(0, 0, 20), scale=(0.03, 0.6, 0.03),
            components=[mesh("cylinder", FRAME_GREY)]),
        obj("bar", (0, -0.33, 0.05), euler=(0, 0, 90), scale=(0.03, 0.62, 0.03),
            components=[mesh("cylinder", FRAME_GREY)]),
        # What atmosphere zones look for, at the glider's centre (the glider's own children
        # are a fixed list).
        obj("Player", (0, 0.3, 0.05)),
    ])
    # The pilot lies prone behind the control bar, hung from the keel: the figure's own frame
    # has the body along y (head first) and its belly toward +z, so turned 90 degrees about x
    # it faces the way the glider flies.
    pilot = obj("pilot", PILOT_SEAT, euler=(90, 0, 0), tag="Survivor",
                components=[{"type": "Animator", "clip": "hang"}],
                children=pilot_figure(PILOT_HANDS_ON_BAR) + [
                    limb("hang strap", (0, -0.02, -0.1), to_figure(HANG_POINT), 0.012,
                         STRAP_GREY)])
    def piece(name, pos, euler, scale, kind, color, collider=(1, 1, 1), mass=0.5):
        return obj(name, pos, euler=euler, scale=scale,
                   components=[mesh(kind, color),
                               {"type": "RigidBody", "mass": mass, "drag": 0.4,
                                "angularDrag": 0.5},
                               box_collider(collider)])
    # The wreck: the sail torn in two (each half a smaller delta of the wing, with its white
    # stripe), the keel, the control bar and a strut, a few shreds, the pilot, and a puff of
    # dust that swells and fades where it broke.
    dust = (0.5, 0.45, 0.37)
    puff = obj("dust puff", children=[
        obj(f"dust {i + 1}", (x, y, z), scale=(s, s * 0.8, s),
            components=[mesh("sphere", dust, opacity=0.7)])
        for i, (x, y, z, s) in enumerate([(0, -0.4, 0.6, 1.0), (-0.7, -0.2, 0.9, 0.75),
                                          (0.7, -0.3, 0.8, 0.8), (0.1, 0.1, 1.2, 0.7),
                                          (-0.2, -0.5, 1.4, 0.75)])])
    sail = lambda side: piece(
        f"wreck {'left' if side < 0 else 'right'} sail", (side * 0.75, 0.2, -0.1),
        (8, side * 35, side * 28), (1.5, 1, 1.1), "wing", GLIDER_RED, (1, 0.05, 1))
    stripe = lambda side: obj(f"wreck {'left' if side < 0 else 'right'} stripe",
                              (0, 0.006, 0.05), scale=(0.6, 1, 0.6),
                              components=[mesh("wing", STRIPE_WHITE)])
    left, right = sail(-1), sail(1)
    left["children"], right["children"] = [stripe(-1)], [stripe(1)]
    wreck = obj("wreck", (0, 0, 0), active=False, components=[
        {"type": "CrashPuff", "puff": "dust puff", "growth": 3}], children=[
        left, right,
        piece("wreck keel", (0.1, 0.35, 0.1), (12, 20, 0), (0.04, 0.7, 0.04), "cylinder",
              FRAME_GREY),
        # The same figure, its arms flung out; the collider is the one the body always had.
        obj("pilot body", (0, -0.9, -0.3), euler=(70, 0, 10), tag="ragdoll",
            components=[{"type": "RigidBody", "mass": 1, "drag": 0.2, "angularDrag": 0.5},
                        {"type": "CapsuleCollider", "radius": 0.1, "height": 0.54}],
            children=pilot_figure(PILOT_HANDS_FLUNG)),
        piece("wreck bar", (-0.3, -0.35, 0.05), (0, 30, 80), (0.03, 0.31, 0.03), "cylinder",
              FRAME_GREY),
        piece("wreck strut", (0.35, -0.1, -0.1), (0, 0, 35), (0.03, 0.3, 0.03), "cylinder",
              FRAME_GREY),
        piece("wreck shred 1", (-1.2, 0.3, -0.4), (20, 40, 10), (0.35, 1, 0.3), "wing",
              GLIDER_RED, (1, 0.05, 1), 0.1),
        piece("wreck shred 2", (1.2, 0.25, 0.3), (-15, 110, 5), (0.3, 1, 0.25), "wing",
              STRIPE_WHITE, (1, 0.05, 1), 0.1),
        puff,
    ])
    # Mass 8 with the engine's gravity: the steady sink is (200 / 8 + 9.81) x 0.02 = 0.7
    # units a second at about 10 forward, a glide of 14 to 1, and a gentle climb of over one
    # unit a second just short of the pressure limit. The angular drag and rotSpeed (which
    # scales with the mass) set the turn rate, about 25 degrees a second at full tilt, and
    # keep a full pitch input near 45 degrees against the self-levelling.
    return obj("glider", tag="glider", components=[
        {"type": "RigidBody", "mass": 8, "drag": 0, "angularDrag": 3, "useGravity": True},
        box_collider((2.4, 0.8, 1.2)) | {"center": [0, -0.25, -0.05]},
        {"type": "AudioSource", "loop": False},
        {"type": "FlightScript", "moveSpeed": 10, "rotSpeed": 7},
        {"type": "Collider1", "ringSound": "coin.wav", "landSound": "land.wav"},
    ], children=[wing, frame, pilot, wreck])


def ring_rim(prefix, radius, tube, parts):
    """Solid boxes around a ring's opening, in the ring's x-y plane."""
    rim = []
    length = 2 * math.pi * radius / parts * 1.05
    for i in range(parts):
        a = 2 * math.pi * i / parts
        rim.append(obj(f"{prefix} {i + 1}", (radius * math.cos(a), radius * math.sin(a), 0),
                       euler=(0, 0, math.degrees(a) + 90),
                       components=[box_collider((length, tube * 2, tube * 2))]))
    return rim


def inner_ring():
    # The root carries the renderer that blinks; one pass zone fills the opening.
    radius, tube = 7.5, 0.5
    return obj("Ring", components=[mesh("torus", (1.0, 0.62, 0.1), radius=radius,
                                        thickness=tube)],
               children=ring_rim("Ring rim", radius, tube, 20) + [
                   obj("Col pass zone", components=[box_collider((9.6, 9.6, 0.8), True)])])


def outer_ring():
    radius, tube = 12.0, 0.6
    return obj("Outer ring", children=[
        obj("Outer ring look", components=[mesh("torus", (0.2, 0.75, 0.95), radius=radius,
                                                 thickness=tube)])
    ] + ring_rim("Outer rim", radius, tube, 24))


CIRCLE_COLORS = [(0.95, 0.85, 0.15), (0.95, 0.35, 0.15), (0.95, 0.95, 0.95), (0.2, 0.45, 0.9)]


def landing_pad(name, tag="target"):
    """A pad whose scoring parts are "circle 1" (centre) to "circle 4" (outer band)."""
    # The base reaches well below the pad, so a tilted pad on level ground has no gap under it.
    children = [obj("target base", (0, -3.0, 0), scale=(19.4, 6.0, 19.4),
                    components=[mesh("cylinder", (0.45, 0.45, 0.45)),
                                {"type": "CylinderCollider", "radius": 0.5, "height": 1}])]
    for i, r in enumerate([3.0, 5.5, 8.0, 10.5]):
        n = i + 1
        top = 0.7 - 0.1 * i
        children.append(obj(f"circle {n}", (0, top / 2, 0), scale=(r * 2, top, r * 2),
                            components=[mesh("cylinder", CIRCLE_COLORS[i]),
                                        {"type": "CylinderCollider", "radius": 0.5,
                                         "height": 1}]))
    return obj(name, tag=tag, children=children)


COIN_GOLD = (1.0, 0.76, 0.16)


def coin(name, position, yaw=0.0):
    # Face on to a glider flying along `yaw`; the coin shape shines from either face.
    return obj(name, position, euler=(90, yaw, 0), scale=(1.6, 0.25, 1.6),
               components=[mesh("coin", COIN_GOLD),
                           {"type": "SphereCollider", "radius": 1.2, "isTrigger": True}])


def tree(name, x, y, z, rnd):
    """A broadleaf (two or three round crowns) or a spruce (stacked cones), in varied greens."""
    h = rnd.uniform(5, 9)
    green = (0.14 + rnd.uniform(-0.03, 0.05), 0.42 + rnd.uniform(-0.1, 0.1),
             0.16 + rnd.uniform(-0.04, 0.04))
    darker = tuple(c * 0.82 for c in green)
    trunk = obj("trunk", (0, h / 2, 0), scale=(0.6, h, 0.6),
                components=[mesh("cylinder", (0.4, 0.27, 0.15)),
                            {"type": "CylinderCollider", "radius": 0.5, "height": 1}])
    if rnd.random() < 0.45:
        crowns = [obj("crown", (0, h + 0.5, 0), scale=(5.2, 6.5, 5.2),
                      components=[mesh("cone", darker)]),
                  obj("crown top", (0, h + 4.2, 0), scale=(3.6, 5, 3.6),
                      components=[mesh("cone", green)])]
    else:
        crowns = [obj("crown", (0, h + 1.5, 0), scale=(4.5, 4.2, 4.5),
                      components=[mesh("sphere", green)]),
                  obj("crown side", (rnd.uniform(-1.4, 1.4), h + 0.6, rnd.uniform(-1.4, 1.4)),
                      scale=(3.2, 3, 3.2), components=[mesh("sphere", darker)])]
    return obj(name, (x, y, z), children=[trunk] + crowns)


# --- Shared scene parts ----------------------------------------------------------------------

def camera():
    return obj("Main Camera", (0, 60, 0), components=[
        {"type": "Camera", "fieldOfView": 60, "nearPlane": 0.3, "farPlane": 2500},
        {"type": "SmoothFollow", "distance": 3.5, "height": 1.7, "heightDamping": 2,
         "rotationDamping": 3},
        # Behind the glider from the first frame, wherever the stage launches it.
        {"type": "CameraOpening"},
    ])


def environment(fog_end):
    return obj("Environment", components=[{
        "type": "Environment", "skyTop": [0.22, 0.45, 0.85], "skyHorizon": [0.75, 0.86, 0.96],
        "lightDirection": [-0.45, -1.0, 0.35], "fog": True, "fogColor": [0.75, 0.86, 0.96],
        "fogStart": 250, "fogEnd": fog_end}])


def atmosphere_zone(name, position, size, **dark):
    """A trigger zone that darkens the sky and light (and the fog) while the glider is in it."""
    return obj(name, position, components=[box_collider(size, trigger=True),
                                           {"type": "AtmosphereZone", **dark}])


def ring_controller():
    return obj("RingController", components=[
        {"type": "AudioSource", "clip": "music.mp3", "loop": True, "volume": 0.6},
        {"type": "Ring", "RingObject": "inner_ring", "outerRing": "outer_ring"}
        | screen_styles.RING,
        # After the course manager, so it draws over its pause screen.
        {"type": "OptionsPage"} | screen_styles.PAUSE_OPTIONS,
    ])


GHOST_WHITE = (0.85, 0.93, 1.0)


def run_records():
    """The run's recorder and the ghost of the level's best run: the glider's wing, frame and
    pilot, pale and translucent, with no body, collider or tag."""
    def ghostly(o):
        o = dict(o)
        o.pop("tag", None)
        o["components"] = [c | {"color": list(GHOST_WHITE), "opacity": 0.45}
                           for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        if not o["components"]:
            o.pop("components")
        if "children" in o:
            o["children"] = [ghostly(c) for c in o["children"]]
        return o
    parts = [ghostly(c) for c in glider()["children"] if c["name"] != "wreck"]
    return [obj("flight recorder", components=[{"type": "FlightRecorder"}]),
            obj("ghost glider", components=[{"type": "GhostGlider"}], children=parts),
            obj("vario", components=[{"type": "AudioSource", "loop": False},
                                     {"type": "VarioTone"}]),
            flight_guide(),
            fps_readout(),
            touch_controls()]


def flight_guide():
    """What the HUD adds while flying and at a game over: the guide arrow, the pressure
    warning and the reason line; after the course manager, so drawn over its screens."""
    # In the pixel font of every other screen, at the readable size.
    label = screen_styles.label
    return obj("flight guide", components=[
        {"type": "GuideArrow", "distanceText": label("guideDistance", screen_styles.READABLE,
                                                     [1, 0.92, 0.5, 1])},
        {"type": "PressureWarning"},
        {"type": "GameOverReason", "plate": "guide_reason_plate.png",
         "reasonText": label("guideReason", screen_styles.READABLE, [1, 0.83, 0.3, 1])},
    ])


def fps_readout():
    """The frames-per-second readout of the options, on every scene."""
    return obj("fps readout", components=[{"type": "FpsReadout", "style": screen_styles.label(
        "fpsText", screen_styles.READABLE, [1, 1, 1, 0.85], "MiddleRight")}])


def touch_controls():
    """Tilt or the touch stick, and the stick drawn while held: after every other screen."""
    return obj("touch controls", components=[{"type": "TouchControls"}])


def glider_copy(position, euler):
    return {"template": "glider", "position": list(position), "euler": list(euler),
            "fields": {"FlightScript": {"CameraObj": "Main Camera"},
                       "Collider1": {"targetObj": "landing_target"}}}


# --- GamePlay: the ring courses -------------------------------------------------------------

RING_TARGETS = [(43.52, 52.66, 201.25), (221.81, 48.37, 48.52)]


def gameplay():
    rnd = random.Random(11)
    terrain = obj("Ground", (-600, 12, -400), components=[
        {"type": "Terrain", "size": [1500, 12, 1000], "resolution": 257, "seed": 5,
         "featureSize": 220, "roughness": 0.5, "color": [0.36, 0.56, 0.27],
         # Hills along the border close the horizon, clear of the courses and the trees.
         "rimHeight": 170, "rimWidth": 170,
         # The pads are tilted about ten degrees: level the ground below their lowest edge.
         "flats": [[x, y - 2.4, z] for x, y, z in RING_TARGETS], "flatRadius": 14},
        {"type": "TerrainCollider"},
    ])
    objects = [environment(1600), terrain, ring_controller(), camera(),
               glider_copy((215, 62, 84), (0, 268, 0))]
    # Trees around the courses, kept clear of the flight paths and the target plateaus.
    trees = []
    ground = 12
    for i in range(160):
        x, z = rnd.uniform(-250, 480), rnd.uniform(-200, 420)
        if -20 < x < 250 and -20 < z < 240:
            continue  # the courses' air and ground
        trees.append(tree(f"tree {i}", x, ground, z, rnd))
    objects.append(obj("trees", children=trees))
    # A storm over the middle of the course: dim light and close grey fog.
    objects.append(atmosphere_zone("storm zone", (60, 60, 95), (110, 120, 100), useFog=True,
                                   darkSkyTop=[0.3, 0.33, 0.4], darkSkyHorizon=[0.5, 0.53, 0.58],
                                   darkLight=[0.42, 0.42, 0.48], darkAmbient=[0.28, 0.3, 0.36],
                                   darkFogColor=[0.5, 0.53, 0.58], darkFogStart=40,
                                   darkFogEnd=420))
    objects += run_records()
    return {"objects": objects}


# --- City: the landing stages ---------------------------------------------------------------

LAUNCHES = [((954.06, 375.97, 558.75), 271.96), ((-338.45, 330.33, 559.55), 214.3136),
            ((-445.03, 330, 409), 141.8969)]
CITY_GROUND = 270.0


def heading(deg):
    r = math.radians(deg)
    return math.sin(r), math.cos(r)


# Wall colours of the city blocks: stone, brick, sand, concrete, glass blue.
FACADES = [(0.78, 0.74, 0.66), (0.66, 0.4, 0.32), (0.85, 0.78, 0.6), (0.62, 0.63, 0.64),
           (0.5, 0.6, 0.72), (0.9, 0.88, 0.84)]


def city():
    rnd = random.Random(23)
    stage_targets = []
    distances = [520, 330, 330]
    for (pos, yaw), dist in zip(LAUNCHES, distances):
        dx, dz = heading(yaw)
        stage_targets.append((pos[0] + dx * dist, CITY_GROUND + 0.4, pos[2] + dz * dist))
    terrain = obj("City ground", (-700, CITY_GROUND, 100), components=[
        {"type": "Terrain", "size": [1800, 10, 800], "resolution": 257, "seed": 9,
         "featureSize": 260, "roughness": 0.45, "color": [0.42, 0.55, 0.3],
         "flats": [[x, CITY_GROUND, z] for x, _, z in stage_targets], "flatRadius": 40},
        {"type": "TerrainCollider"},
    ])
    objects = [environment(1500), terrain, ring_controller(), camera(),
               obj("central", (250, CITY_GROUND, 450), tag="central"),
               glider_copy(LAUNCHES[0][0], (0, LAUNCHES[0][1], 0))]
    # A tower under the first two launch points; the glider starts just above its roof. The
    # third launch point floats: a tower there would stand in stage 2's glide.
    towers = []
    for i, (pos, yaw) in enumerate(LAUNCHES[:2]):
        h = pos[1] - 6 - CITY_GROUND
        towers.append(obj(f"launch tower {i + 1}", (pos[0], CITY_GROUND + h / 2 - 2, pos[2]),
                          scale=(14, h + 4, 14),
                          components=[mesh("box", (0.62, 0.6, 0.58)), box_collider()]))
    objects.append(obj("launch towers", children=towers))

    # Coin trails from each launch toward its target: one line a player can follow by eye,
    # swinging gently once to each side and coming down at a steady glide, so the coins a
    # stage needs are there for flying the line rather than knowing where each one lies.
    # The longest glide ends highest, to leave height for the approach to the pad.
    counts, end_heights = [40, 22, 44], [16, 10, 10]
    for stage, ((pos, yaw), target, count, end_height) in enumerate(
            zip(LAUNCHES, stage_targets, counts, end_heights)):
        coins = []
        start = (pos[0], pos[1] - 4, pos[2])
        end = (target[0], target[1] + end_height, target[2])
        dx, dz = heading(yaw)
        for k in range(count):
            t = 0.12 + 0.78 * k / (count - 1)
            side = 4 * math.sin((t - 0.12) / 0.78 * 2 * math.pi)
            p = (start[0] + (end[0] - start[0]) * t + dz * side,
                 start[1] + (end[1] - start[1]) * t,
                 start[2] + (end[2] - start[2]) * t - dx * side)
            coins.append(coin(f"Coin {stage + 1}-{k + 1}", p, yaw))
        objects.append(obj(f"coin trail {stage + 1}", tag=f"coins{stage + 1}", children=coins))
    for i, t in enumerate(stage_targets):
        objects.append(landing_pad(f"Target{i + 1}") | {"position": [round(v, 3) for v in t]})

    # City blocks, kept out of the glide corridors and off the targets.
    def near_corridor(x, z, margin):
        for (pos, _), t in zip(LAUNCHES, stage_targets):
            ax, az, bx, bz = pos[0], pos[2], t[0], t[2]
            vx, vz = bx - ax, bz - az
            u = max(0.0, min(1.0, ((x - ax) * vx + (z - az) * vz) / (vx * vx + vz * vz)))
            if math.hypot(x - (ax + vx * u), z - (az + vz * u)) < margin:
                return True
            if math.hypot(x - t[0], z - t[2]) < 60:
                return True
        return False

    buildings = []
    n = 0
    for gx in range(-560, 1000, 48):
        for gz in range(160, 860, 48):
            if rnd.random() < 0.35:
                continue
            x, z = gx + rnd.uniform(-8, 8), gz + rnd.uniform(-8, 8)
            w, d = rnd.uniform(14, 30), rnd.uniform(14, 30)
            if near_corridor(x, z, 28 + max(w, d) / 2):
                continue
            h = rnd.choice([rnd.uniform(12, 30), rnd.uniform(25, 60), rnd.uniform(40, 85)])
            base = rnd.choice(FACADES)
            shade = rnd.uniform(0.88, 1.08)
            n += 1
            buildings.append(obj(f"building {n}", (x, CITY_GROUND + h / 2 - 1, z),
                                 scale=(w, h + 2, d),
                                 components=[mesh("building", [min(1, c * shade) for c in base],
                                                  floors=max(2, round((h + 2) / 4.2))),
                                             box_collider()]))
    objects.append(obj("city blocks", children=buildings))
    # The first stage's glide runs down a street canyon: two rows of towers either side of the
    # glide line, tall enough to wall it in, and a zone in their shade between them.
    canyon_rnd = random.Random(31)
    (ax, _, az), _ = LAUNCHES[0]
    bx, _, bz = stage_targets[0]

    def line_z(x):
        return az + (bz - az) * (ax - x) / (ax - bx)
    canyon = []
    for i, x in enumerate(range(570, 720, 40)):
        for side in (-1, 1):
            h = canyon_rnd.uniform(70, 95)
            w, d = canyon_rnd.uniform(18, 24), canyon_rnd.uniform(16, 20)
            z = line_z(x) + side * (24 + d / 2)
            canyon.append(obj(f"canyon tower {i + 1}{'ab'[side > 0]}",
                              (x, CITY_GROUND + h / 2 - 1, z), scale=(w, h + 2, d),
                              components=[mesh("building", [min(1, c * canyon_rnd.uniform(0.8, 0.95))
                                                            for c in canyon_rnd.choice(FACADES)],
                                               floors=max(2, round((h + 2) / 4.2))),
                                          box_collider()]))
    objects.append(obj("canyon towers", children=canyon))
    objects.append(atmosphere_zone("street canyon zone", (640, 340, line_z(640)), (190, 140, 48),
                                   darkSkyTop=[0.24, 0.32, 0.5], darkSkyHorizon=[0.5, 0.56, 0.64],
                                   darkLight=[0.34, 0.34, 0.4], darkAmbient=[0.22, 0.24, 0.3],
                                   fadeSeconds=1.0))
    objects += run_records()
    return {"objects": objects}


if __name__ == "__main__":
    write(TEMPLATES / "glider.json", glider())
    write(TEMPLATES / "inner_ring.json", inner_ring())
    write(TEMPLATES / "outer_ring.json", outer_ring())
    write(TEMPLATES / "landing_target.json", landing_pad("landing target"))
    write(SCENES / "GamePlay.json", gameplay())
    write(SCENES / "City.json", city())
    print("wrote the level scenes and templates")
