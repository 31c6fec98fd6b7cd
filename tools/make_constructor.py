#!/usr/bin/env python3
"""Writes content/constructor.json: the toy constructor screen.

The screen has one part button per character, part type and colour, and one preview model per
character and part type: a few hundred near-identical objects. This script lays them out from
the tables below; the JSON it writes is committed and is what the game loads. Change a price or
a colour here and run it again:

    tools/make_constructor.py            # writes content/constructor.json
    tools/make_constructor.py --check    # exits 1 when the committed file differs
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "content", "constructor.json")

COLOURS = ["BlueToy", "RedToy", "YellowToy", "GreenToy", "PurpleToy"]

# Screen colours of the conveyor colours (button backgrounds, outlines).
TINT = {
    "BlueToy": [0.36, 0.58, 0.96, 1],
    "RedToy": [0.94, 0.36, 0.40, 1],
    "YellowToy": [0.98, 0.80, 0.26, 1],
    "GreenToy": [0.38, 0.80, 0.42, 1],
    "PurpleToy": [0.66, 0.44, 0.92, 1],
}

# Model colours.
C = {
    "blue": [0.20, 0.38, 0.92, 1], "lightblue": [0.45, 0.70, 1.00, 1], "navy": [0.10, 0.18, 0.55, 1],
    "yellow": [1.00, 0.86, 0.15, 1], "gold": [0.98, 0.70, 0.10, 1], "orange": [1.00, 0.55, 0.10, 1],
    "red": [0.90, 0.15, 0.18, 1], "pink": [1.00, 0.55, 0.72, 1], "hotpink": [0.95, 0.30, 0.60, 1],
    "green": [0.25, 0.72, 0.25, 1], "lime": [0.55, 0.85, 0.25, 1], "olive": [0.40, 0.55, 0.20, 1],
    "teal": [0.15, 0.60, 0.55, 1], "purple": [0.55, 0.30, 0.85, 1], "lilac": [0.75, 0.60, 0.95, 1],
    "violet": [0.40, 0.15, 0.60, 1], "white": [0.96, 0.96, 0.96, 1], "black": [0.08, 0.08, 0.10, 1],
    "brown": [0.50, 0.32, 0.18, 1], "skin": [0.96, 0.78, 0.62, 1], "grey": [0.62, 0.62, 0.66, 1],
    "cyan": [0.55, 0.90, 0.98, 1],
}

# Where the three parts sit in an assembled toy (holder space). The models below are drawn at
# MODEL_SCALE of their listed sizes, so a built toy (scaled 0.7 by the game) stands about knee high.
MODEL_SCALE = 1.3
HEAD_Y, BODY_Y, LEGS_Y = 0.80 * MODEL_SCALE, 0.44 * MODEL_SCALE, 0.13 * MODEL_SCALE

# Decorations: (mesh, local position, scale, colour), in the part's own space (unscaled).
def ears(colour, up=0.22, apart=0.14, size=(0.1, 0.14, 0.06)):
    return [("Capsule", (-apart, up, 0), size, colour), ("Capsule", (apart, up, 0), size, colour)]

def long_ears(colour):
    return ears(colour, up=0.28, apart=0.1, size=(0.08, 0.2, 0.05))

def round_ears(colour):
    return [("Sphere", (-0.15, 0.15, 0), (0.13, 0.13, 0.08), colour), ("Sphere", (0.15, 0.15, 0), (0.13, 0.13, 0.08), colour)]

def eyes(colour="white", y=0.05, z=-0.17):
    return [("Sphere", (-0.07, y, z), (0.08, 0.08, 0.05), C[colour]), ("Sphere", (0.07, y, z), (0.08, 0.08, 0.05), C[colour])]

def mouth(colour):
    return [("Cube", (0, -0.07, -0.17), (0.18, 0.05, 0.04), C[colour])]

def antenna(colour, tip, up=0.24):
    return [("Cylinder", (0, up, 0), (0.03, 0.08, 0.03), C[colour]), ("Sphere", (0, up + 0.09, 0), (0.08, 0.08, 0.08), C[tip])]

def horns(colour, up=0.2, apart=0.1):
    return [("Capsule", (-apart, up, 0), (0.05, 0.1, 0.05), C[colour]), ("Capsule", (apart, up, 0), (0.05, 0.1, 0.05), C[colour])]

def leaves(colour):
    return [("Sphere", (-0.06, 0.22, 0), (0.14, 0.05, 0.08), C[colour]), ("Sphere", (0.06, 0.25, 0), (0.14, 0.05, 0.08), C[colour])]

def beak(colour, y=-0.04):
    return [("Cube", (0, y, -0.19), (0.08, 0.06, 0.08), C[colour])]

def nose(colour):
    return [("Sphere", (0, -0.03, -0.18), (0.06, 0.05, 0.04), C[colour])]

# Every character: its identifier (what saves, analytics and advertisement placements use), the
# name the player reads, which colour's conveyor it belongs to, head cost, price of a toy with its
# head, and the model: (mesh, scale, colour, decorations) for head, body and legs. The toys are
# this shop's own: the identifiers are kept only because stored data and event formats use them.
CHARACTERS = [
    # Blue
    ("HuggyWuggy", "Bobble", "BlueToy", 0, 4,
     ("Sphere", (0.36, 0.36, 0.34), "blue", eyes() + antenna("navy", "yellow")),
     ("Capsule", (0.30, 0.20, 0.26), "blue", []),
     ("Cylinder", (0.30, 0.13, 0.26), "navy", [])),
    ("Pikachu", "Pebble Owl", "BlueToy", 30, 6,
     ("Sphere", (0.36, 0.34, 0.34), "lightblue", eyes("white", y=0.06) + beak("orange") + ears(C["navy"], up=0.2, apart=0.12, size=(0.06, 0.08, 0.04))),
     ("Sphere", (0.34, 0.30, 0.30), "lightblue", [("Sphere", (0, -0.02, -0.13), (0.2, 0.22, 0.05), C["white"])]),
     ("Cylinder", (0.26, 0.10, 0.22), "orange", [])),
    ("Sonic", "Comet Cat", "BlueToy", 90, 9,
     ("Sphere", (0.36, 0.34, 0.34), "navy", ears(C["navy"], up=0.2, apart=0.12, size=(0.1, 0.12, 0.06)) + eyes("yellow") + [("Cube", (0, 0.12, -0.16), (0.08, 0.08, 0.03), C["yellow"])]),
     ("Capsule", (0.28, 0.19, 0.24), "navy", [("Cube", (0, 0.02, -0.12), (0.1, 0.1, 0.04), C["yellow"])]),
     ("Cylinder", (0.30, 0.12, 0.26), "lightblue", [])),
    ("Sticth", "Wobble Whale", "BlueToy", 220, 13,
     ("Sphere", (0.40, 0.32, 0.36), "blue", [("Cylinder", (0, 0.2, 0), (0.04, 0.1, 0.04), C["cyan"]), ("Sphere", (0, 0.3, 0), (0.14, 0.05, 0.14), C["cyan"])] + eyes("black", y=0.0)),
     ("Sphere", (0.36, 0.28, 0.32), "blue", [("Sphere", (0, -0.04, -0.14), (0.24, 0.16, 0.05), C["white"])]),
     ("Cube", (0.36, 0.10, 0.20), "navy", [])),
    ("BusterBunny", "Frost Yeti", "BlueToy", 500, 18,
     ("Sphere", (0.36, 0.36, 0.34), "white", horns("lightblue") + [("Sphere", (0, -0.01, -0.15), (0.22, 0.18, 0.04), C["lightblue"])] + eyes("black", y=0.03, z=-0.18)),
     ("Capsule", (0.34, 0.22, 0.30), "white", []),
     ("Cylinder", (0.32, 0.13, 0.28), "lightblue", [])),
    # Red
    ("KissiMissi", "Rosy Robo", "RedToy", 60, 8,
     ("Cube", (0.34, 0.30, 0.30), "red", antenna("grey", "yellow", up=0.2) + eyes("cyan", z=-0.16) + mouth("grey")),
     ("Cube", (0.32, 0.22, 0.26), "grey", [("Cube", (0, 0.02, -0.14), (0.12, 0.08, 0.03), C["red"])]),
     ("Cube", (0.30, 0.12, 0.24), "red", [])),
    ("Pig", "Pudding Pig", "RedToy", 150, 11,
     ("Sphere", (0.38, 0.34, 0.36), "pink", [("Cylinder", (0, -0.03, -0.18), (0.12, 0.03, 0.1), C["hotpink"])] + ears(C["pink"], up=0.17, apart=0.13, size=(0.08, 0.08, 0.04))),
     ("Sphere", (0.38, 0.34, 0.34), "pink", []),
     ("Cylinder", (0.28, 0.12, 0.24), "hotpink", [])),
    ("PinkPanther", "Ruby Fox", "RedToy", 350, 15,
     ("Sphere", (0.34, 0.32, 0.34), "orange", ears(C["orange"], up=0.2, apart=0.12, size=(0.09, 0.14, 0.05)) + [("Sphere", (0, -0.06, -0.15), (0.16, 0.12, 0.08), C["white"])] + nose("black") + eyes("black", y=0.06)),
     ("Capsule", (0.28, 0.20, 0.26), "orange", [("Sphere", (0, 0, -0.12), (0.16, 0.2, 0.05), C["white"])]),
     ("Cylinder", (0.26, 0.13, 0.24), "brown", [])),
    ("AmongUs", "Chili Dragon", "RedToy", 700, 20,
     ("Sphere", (0.36, 0.34, 0.38), "red", horns("gold", up=0.19, apart=0.09) + eyes("yellow", y=0.06) + [("Sphere", (0, -0.07, -0.17), (0.14, 0.08, 0.08), C["orange"])]),
     ("Capsule", (0.34, 0.22, 0.30), "red", [("Cube", (0, 0.04, 0.16), (0.06, 0.16, 0.1), C["gold"])]),
     ("Cylinder", (0.32, 0.13, 0.28), "orange", [])),
    ("PinkSquirrel", "Cherry Chipmunk", "RedToy", 1200, 26,
     ("Sphere", (0.34, 0.34, 0.32), "hotpink", round_ears(C["hotpink"]) + eyes("black") + [("Cube", (0, 0.02, -0.15), (0.04, 0.2, 0.03), C["white"])]),
     ("Capsule", (0.3, 0.2, 0.26), "pink", [("Capsule", (0, 0.05, 0.2), (0.14, 0.3, 0.12), C["hotpink"])]),
     ("Cylinder", (0.28, 0.12, 0.24), "brown", [])),
    # Yellow
    ("Tweety", "Sunny Chick", "YellowToy", 100, 10,
     ("Sphere", (0.34, 0.32, 0.32), "yellow", beak("orange") + eyes("black", y=0.06, z=-0.15) + [("Capsule", (0, 0.2, 0), (0.04, 0.08, 0.04), C["orange"])]),
     ("Sphere", (0.34, 0.30, 0.30), "yellow", [("Sphere", (-0.17, 0, 0), (0.06, 0.14, 0.12), C["gold"]), ("Sphere", (0.17, 0, 0), (0.06, 0.14, 0.12), C["gold"])]),
     ("Cube", (0.30, 0.12, 0.24), "orange", [])),
    ("SonicYellow", "Honey Bee", "YellowToy", 250, 14,
     ("Sphere", (0.36, 0.34, 0.34), "yellow", [("Cylinder", (0, 0.1, 0), (0.36, 0.04, 0.34), C["black"])] + antenna("black", "black", up=0.2) + eyes("black", y=0.0)),
     ("Capsule", (0.30, 0.20, 0.28), "yellow", [("Cylinder", (0, 0, 0), (0.31, 0.03, 0.29), C["black"]), ("Sphere", (0, 0.05, 0.15), (0.2, 0.14, 0.04), C["white"])]),
     ("Cylinder", (0.28, 0.12, 0.24), "black", [])),
    ("Winnie", "Mustard Lion", "YellowToy", 550, 19,
     ("Sphere", (0.32, 0.32, 0.30), "gold", [("Sphere", (0, 0, 0.06), (0.46, 0.46, 0.12), C["brown"])] + nose("brown") + eyes("black", y=0.06, z=-0.15)),
     ("Capsule", (0.32, 0.20, 0.28), "gold", []),
     ("Cylinder", (0.30, 0.13, 0.26), "orange", [])),
    ("YellowRabit", "Lemon Hare", "YellowToy", 1000, 25,
     ("Sphere", (0.34, 0.34, 0.32), "yellow", long_ears(C["yellow"]) + eyes("black") + nose("orange")),
     ("Capsule", (0.30, 0.20, 0.26), "yellow", [("Sphere", (0, 0, -0.12), (0.16, 0.2, 0.05), C["white"])]),
     ("Cylinder", (0.30, 0.13, 0.26), "gold", [])),
    # Green
    ("KermitTheFrog", "Mossy Turtle", "GreenToy", 150, 12,
     ("Sphere", (0.32, 0.30, 0.32), "lime", eyes("black", y=0.04, z=-0.15)),
     ("Sphere", (0.38, 0.26, 0.36), "lime", [("Sphere", (0, 0.05, 0.04), (0.42, 0.26, 0.4), C["olive"])]),
     ("Cylinder", (0.30, 0.12, 0.26), "lime", [])),
    ("Shrek", "Cactus Buddy", "GreenToy", 350, 16,
     ("Capsule", (0.30, 0.22, 0.30), "green", [("Sphere", (0, 0.24, 0), (0.12, 0.08, 0.12), C["hotpink"]), ("Cube", (-0.16, 0, 0), (0.04, 0.04, 0.04), C["white"]), ("Cube", (0.16, 0.05, 0), (0.04, 0.04, 0.04), C["white"])] + eyes("black", y=0.02, z=-0.15)),
     ("Capsule", (0.30, 0.20, 0.28), "green", [("Capsule", (-0.2, 0.05, 0), (0.08, 0.14, 0.08), C["green"]), ("Capsule", (0.2, 0.05, 0), (0.08, 0.14, 0.08), C["green"])]),
     ("Cylinder", (0.34, 0.14, 0.30), "orange", [])),
    ("Mike", "Leafy Sprout", "GreenToy", 700, 22,
     ("Sphere", (0.36, 0.34, 0.34), "lime", leaves("green") + eyes("black") + mouth("olive")),
     ("Capsule", (0.28, 0.20, 0.26), "green", []),
     ("Cylinder", (0.30, 0.13, 0.26), "brown", [])),
    ("Yoda", "Forest Owl", "GreenToy", 1300, 29,
     ("Sphere", (0.36, 0.34, 0.34), "green", [("Sphere", (-0.08, 0.05, -0.15), (0.12, 0.12, 0.05), C["yellow"]), ("Sphere", (0.08, 0.05, -0.15), (0.12, 0.12, 0.05), C["yellow"])] + beak("brown", y=-0.06) + ears(C["olive"], up=0.2, apart=0.12, size=(0.06, 0.08, 0.04))),
     ("Sphere", (0.34, 0.30, 0.30), "green", [("Sphere", (0, -0.02, -0.13), (0.2, 0.22, 0.05), C["lime"])]),
     ("Cylinder", (0.26, 0.10, 0.22), "brown", [])),
    ("SquidGame", "Jade Robot", "GreenToy", 2000, 36,
     ("Cube", (0.34, 0.32, 0.30), "teal", antenna("grey", "lime", up=0.2) + eyes("lime", z=-0.16) + mouth("white")),
     ("Cube", (0.34, 0.22, 0.28), "teal", [("Cube", (0, 0.02, -0.14), (0.14, 0.1, 0.03), C["lime"])]),
     ("Cube", (0.30, 0.13, 0.24), "grey", [])),
    # Purple
    ("Bonnie", "Plum Mouse", "PurpleToy", 200, 14,
     ("Sphere", (0.32, 0.30, 0.30), "purple", [("Sphere", (-0.17, 0.14, 0), (0.16, 0.16, 0.05), C["lilac"]), ("Sphere", (0.17, 0.14, 0), (0.16, 0.16, 0.05), C["lilac"])] + nose("pink") + eyes("black", y=0.05, z=-0.14)),
     ("Capsule", (0.28, 0.20, 0.24), "purple", [("Capsule", (0, -0.05, 0.18), (0.04, 0.2, 0.04), C["pink"])]),
     ("Cylinder", (0.26, 0.12, 0.22), "violet", [])),
    ("PurpleBear", "Grape Bear", "PurpleToy", 450, 19,
     ("Sphere", (0.38, 0.36, 0.36), "lilac", round_ears(C["lilac"]) + eyes("black") + nose("violet")),
     ("Sphere", (0.36, 0.34, 0.32), "lilac", []),
     ("Cylinder", (0.30, 0.13, 0.26), "purple", [])),
    ("PurpleHuggyWuggy", "Violet Bobble", "PurpleToy", 900, 25,
     ("Sphere", (0.36, 0.36, 0.34), "violet", eyes() + antenna("purple", "pink")),
     ("Capsule", (0.30, 0.20, 0.26), "violet", []),
     ("Cylinder", (0.30, 0.13, 0.26), "purple", [])),
    ("Twinkle", "Stardust", "PurpleToy", 1600, 33,
     ("Sphere", (0.36, 0.36, 0.34), "lilac", [("Cube", (0, 0.22, 0), (0.12, 0.12, 0.04), C["yellow"])] + eyes("violet")),
     ("Capsule", (0.30, 0.20, 0.26), "lilac", []),
     ("Cylinder", (0.30, 0.13, 0.26), "lilac", [])),
    # The placeholder shown when the screen first opens for a colour.
    ("TestToy", "Mystery Toy", None, 0, 0,
     ("Sphere", (0.34, 0.34, 0.32), "grey", []),
     ("Capsule", (0.30, 0.20, 0.26), "grey", []),
     ("Cylinder", (0.30, 0.13, 0.26), "grey", [])),
]

# The name the player reads for each character identifier.
DISPLAY = {c[0]: c[1] for c in CHARACTERS}

# A toy with the free HuggyWuggy head sells for this much on each colour's line.
FREE_HEAD_PRICE = {"BlueToy": 4, "RedToy": 5, "YellowToy": 6, "GreenToy": 7, "PurpleToy": 8}
# Bodies and legs cost this share of the character's head.
BODY_SHARE, LEGS_SHARE = 0.5, 0.4

PART_TYPES = ["Head", "Body", "Legs"]
PART_Y = {"Head": HEAD_Y, "Body": BODY_Y, "Legs": LEGS_Y}


def rnd(v):
    return [round(x, 4) for x in v]


def round5(n):
    return int(5 * round(n / 5.0))


# ---- the preview models ----

def part_object(name, part_type, colour_kind, model):
    mesh, scale, colour, decorations = model
    scale = [k * MODEL_SCALE for k in scale]
    decorations = [(m, [p * MODEL_SCALE for p in pos], [z * MODEL_SCALE for z in size], c) for (m, pos, size, c) in decorations]
    oid = "part-%s-%s" % (part_type, name)
    children = []
    for i, (dmesh, pos, size, dcol) in enumerate(decorations):
        # Children of the scaled part: undo its scale so decorations keep their own size.
        local = [pos[k] / scale[k] for k in range(3)]
        dscale = [size[k] / scale[k] for k in range(3)]
        children.append({"id": "%s-d%d" % (oid, i), "name": "Detail", "position": rnd(local), "scale": rnd(dscale),
                         "components": [{"type": "MeshRenderer", "mesh": dmesh, "material": {"color": dcol}}]})
    obj = {"id": oid, "name": "%s%s" % (DISPLAY[name].replace(" ", ""), part_type), "active": False,
           "position": [0, round(PART_Y[part_type], 4), 0], "scale": rnd(scale),
           "components": [
               {"type": "MeshRenderer", "mesh": mesh, "material": {"color": C[colour]}},
               {"type": "ToyPart", "_partType": part_type, "_portableType": colour_kind or "Money", "_partOriginal": name},
           ]}
    if children:
        obj["children"] = children
    return obj


def holders():
    out = []
    for t, holder in zip(PART_TYPES, ["heads", "bodies", "legs"]):
        parts = []
        for (name, _display, colour, _cost, _price, head, body, legs) in CHARACTERS:
            model = {"Head": head, "Body": body, "Legs": legs}[t]
            parts.append(part_object(name, t, colour, model))
        out.append({"id": "preview-%s" % holder, "name": holder.capitalize() + "Holder", "rotation": [0, 180, 0],
                    "children": parts})
    return out


# ---- the screen ----

def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "_anchorMin": list(anchor), "_anchorMax": list(anchor_max or anchor),
            "_pivot": list(pivot), "_sizeDelta": list(size)}


def ui(oid, name, size, pos, components, children=None, anchor=(0.5, 0.5), pivot=(0.5, 0.5), active=True,
       anchor_max=None):
    o = {"id": oid, "name": name, "position": [pos[0], pos[1], 0],
         "components": [rect(size, pos, anchor, pivot, anchor_max)] + components}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def image(colour, sprite=None, raycast=True, **extra):
    c = {"type": "Image", "_color": colour}
    if sprite:
        c["_sprite"] = sprite
    if not raycast:
        c["_raycastTarget"] = False
    c.update(extra)
    return c


def text(s, size, colour=(1, 1, 1, 1)):
    return {"type": "Text", "_text": s, "_fontSize": size, "_color": list(colour)}


def pulse(scale, duration=0.6):
    return {"type": "TweenAnimation", "_animationType": "Scale", "_endValue": [scale, scale, scale], "_duration": duration,
            "_ease": "InOutSine", "_loops": -1, "_loopType": "Yoyo", "_autoPlay": False, "_ignoreTimeScale": True}


BUTTON_W, BUTTON_H, BUTTON_STEP = 96, 118, 104
# Colours that stay readable (contrast 4.5:1 or more) on the white buy button and panel.
AFFORDABLE = [0.05, 0.45, 0.1, 1]
COST_TEXT = [0.15, 0.15, 0.2, 1]


def part_button(name, part_type, colour, cost, price, index, count, icon_colour):
    bid = "btn-%s-%s-%s" % (part_type, name, colour)
    # Each row is centred in its strip, so a strip that is never scrolled shows it whole.
    x = (index - (count - 1) / 2.0) * BUTTON_STEP
    buy_id, cost_id = bid + "-buy", bid + "-cost"
    money = ui(bid + "-money", "Price", [88, 32], [0, 0], [], [
        ui(bid + "-coin", "Coin", [22, 22], [-30, 0], [image([1, 1, 1, 1], "money", raycast=False)]),
        ui(cost_id, "Cost", [60, 30], [10, 0], [text(str(cost), 20, COST_TEXT)]),
    ])
    ads = ui(bid + "-ads", "AdOffer", [88, 32], [0, 0], [pulse(1.1)], [
        ui(bid + "-adicon", "AdIcon", [40, 26], [0, 0], [image([0.95, 0.35, 0.2, 1], "ad", raycast=False)]),
    ], active=False)
    buy = ui(buy_id, "Buy", [90, 34], [0, -BUTTON_H / 2 + 20], [image([1, 1, 1, 1], None), {"type": "ToyBuyButton", "_holdThreshold": 0.3}],
             [money, ads])
    icon_holder = ui(bid + "-pulse", "Pulse", [70, 62], [0, 12], [pulse(1.08)], [
        ui(bid + "-icon", "Icon", [62, 62], [0, 0], [image(icon_colour, "toy", raycast=False)]),
    ])
    label = ui(bid + "-name", "Name", [94, 16], [0, BUTTON_H / 2 - 10], [text(DISPLAY[name], 11, [0.1, 0.1, 0.15, 1])])
    tint = TINT[colour]
    bg = [min(1, 0.55 + tint[0] * 0.45), min(1, 0.55 + tint[1] * 0.45), min(1, 0.55 + tint[2] * 0.45), 1]
    return ui(bid, DISPLAY[name].replace(" ", "") + part_type, [BUTTON_W, BUTTON_H], [x, 0], [
        image(bg, None),
        {"type": "ToyPartButton", "_partType": part_type, "_portableType": colour, "_partOriginal": name,
         "_icon": bid + "-icon", "_isPaid": True, "_cost": cost, "_priceForSale": price, "BuyButton": buy_id,
         "_costText": cost_id, "_adsPanel": bid + "-ads", "_grpCostImage": bid + "-money",
         "_pointerImage": "terminal-pointer", "_ableToBuyAnim": bid + "-pulse", "_ableToBuyColor": AFFORDABLE,
         "_outline": bid, "_freeLabel": "FREE", "_freeLabelFontSize": 18},
        {"type": "Outline", "_effectColor": AFFORDABLE, "_width": 3},
    ], [icon_holder, label, buy])


def buttons_for(part_type):
    """Each colour's buttons, in offer order. Every colour starts with a free HuggyWuggy head."""
    out = []
    for colour in COLOURS:
        row = []
        if part_type == "Head":
            row.append(("HuggyWuggy", 0, FREE_HEAD_PRICE[colour], C["blue"]))
        for (name, _display, ccol, cost, price, head, body, legs) in CHARACTERS:
            if ccol != colour or name == "HuggyWuggy":
                continue
            share = {"Head": 1.0, "Body": BODY_SHARE, "Legs": LEGS_SHARE}[part_type]
            model = {"Head": head, "Body": body, "Legs": legs}[part_type]
            row.append((name, round5(cost * share), price, C[model[2]]))
        for i, (name, cost, price, icon) in enumerate(row):
            out.append(part_button(name, part_type, colour, cost, price, i, len(row), icon))
    return out


STRIP_Y = {"Head": 200, "Body": 350, "Legs": 500}


def strip(part_type, buttons):
    key = {"Head": "heads", "Body": "bodies", "Legs": "legs"}[part_type]
    content = ui("strip-" + key, key.capitalize(), [1200, 128], [0, 0],
                 [{"type": "SnapScrolling", "_snapSpeed": 10, "_scaleOffset": 1, "_scaleSpeed": 10, "_minScale": 0.8,
                   "_scrollVelocityMax": 400, "_scrollRect": "view-" + key}], buttons)
    return ui("view-" + key, key.capitalize() + "View", [524, 132], [0, STRIP_Y[part_type]], [
        image([1, 1, 1, 0.55], None),
        {"type": "ScrollRect", "_content": "strip-" + key, "_horizontal": True, "_vertical": False,
         "_movementType": "Unrestricted", "_inertia": False},
        {"type": "RectMask2D"},
    ], [content], anchor=(0.5, 0))


def terminal(heads, bodies, legs):
    # A tutorial hint: a dark label with an arrow whose tip touches what it points at.
    def hint(oid, name, pos, s, arrow):
        arrow_at, label_at, sprite = {
            # arrow in the gap above the card pointing down; the label on the card's picture,
            # clear of its name and price and of the row above
            "down": ([0, 33], [0, -33], "arrow"),
            "left": ([-52, 0], [22, 0], "arrow-left"),  # arrow on the left pointing left
        }[arrow]
        return ui(oid, name, [150, 72], pos, [], [
            ui(oid + "-arrow", "Arrow", [40, 40], arrow_at, [image([1, 0.7, 0.1, 1], sprite, raycast=False)]),
            ui(oid + "-label", "Label", [104, 32], label_at, [image([0.16, 0.14, 0.3, 0.94], None, raycast=False)], [
                ui(oid + "-text", "Text", [100, 28], [0, 0], [text(s, 17)]),
            ]),
        ], anchor=(0.5, 0), active=False)
    children = [
        # Opaque: signs of the shop floor behind it would show through as ghost words.
        ui("terminal-panel", "Panel", [0, 580], [0, 0], [image([0.98, 0.96, 1.0, 1], None)], anchor=(0, 0),
           anchor_max=(1, 0), pivot=(0.5, 0)),
        ui("terminal-costholder", "CostHolder", [170, 56], [0, 630], [image([1, 1, 1, 0.9], None, raycast=False)], [
            ui("terminal-coin", "Coin", [36, 36], [-45, 0], [image([1, 1, 1, 1], "money", raycast=False)]),
            ui("terminal-price", "Price", [100, 44], [20, 0], [text("0", 34, [0.1, 0.1, 0.15, 1])]),
        ], anchor=(0.5, 0)),
        strip("Head", heads),
        strip("Body", bodies),
        strip("Legs", legs),
        ui("terminal-selectors", "Selectors", [10, 10], [-258, 400], [], [
            ui("terminal-pointer", "Pointer", [22, 22], [0, -200], [image([1, 0.55, 0.1, 1], "arrow", raycast=False)]),
        ], anchor=(0.5, 0)),
        # The glow behind the start button is switched on only while it invites a new production.
        ui("terminal-glow", "StartGlow", [250, 100], [0, 72], [dict(image([1, 1, 0.7, 0.7], None, raycast=False), enabled=False)],
           anchor=(0.5, 0)),
        ui("terminal-start", "StartButton", [220, 80], [0, 72], [
            image([0.1, 0.5, 0.2, 1], "start-on"), {"type": "Button"}, pulse(1.08, 0.5),
        ], [ui("terminal-start-label", "Label", [200, 50], [0, 0], [text("START", 30)])], anchor=(0.5, 0)),
        ui("terminal-exit", "ExitButton", [56, 56], [228, 548], [image([0.75, 0.15, 0.15, 1], "close"), {"type": "Button"}],
           [ui("terminal-exit-label", "Label", [50, 50], [0, 0], [text("X", 28)])], anchor=(0.5, 0)),
        # The blue tutorial's head (second in its strip) and the start button are what they point at.
        hint("hint-buy", "BuyHint", [-104, 243], "Buy it!", "down"),
        hint("hint-drop", "TapHint", [-104, 243], "Tap it", "down"),
        hint("hint-start", "StartHint", [187, 72], "Start!", "left"),
    ]
    return ui("terminal", "TerminalPopup", [0, 0], [600, 0], [
        {"type": "TerminalPopup", "_hidePositon": [600, 0, 0], "_switchOffDelay": 5, "_startProduction": "terminal-start",
         "_exitButton": "terminal-exit", "_toyTemplate": "toy-template", "_constructorStates": "constructor-states",
         "_constructorTutorial": "constructor-tutorial"},
    ], children, anchor=(0, 0), anchor_max=(1, 1), active=False)


def button_ids(buttons):
    return [b["id"] for b in buttons]


def part_ids(part_type):
    return ["part-%s-%s" % (part_type, c[0]) for c in CHARACTERS]


def document():
    heads, bodies, legs = buttons_for("Head"), buttons_for("Body"), buttons_for("Legs")
    # The preview stands in front of the main camera (which carries it), between the panel and
    # the money counter.
    stage = {"id": "toy-preview", "name": "ToyPreview", "active": False, "position": [0, 0.85, 4.2],
             "rotation": [0, 0, 0], "scale": [0.7, 0.7, 0.7], "children": holders()}
    pikachu = [b for b in heads if b["id"] == "btn-Head-Pikachu-BlueToy"][0]["id"]
    objects = [
        {"id": "constructor-canvas", "name": "ConstructorCanvas", "components": [
            {"type": "Canvas", "_renderMode": "ScreenSpaceOverlay", "_sortingOrder": 20,
             "_referenceResolution": [540, 960], "_matchWidthOrHeight": 0.5},
            {"type": "GraphicRaycaster"},
        ], "children": [terminal(heads, bodies, legs)]},
        {"id": "constructor-states", "name": "ConstructorStates", "components": [
            {"type": "ConstructorStates", "_startProduction": "terminal-start", "_startButtonAvailible": "start-on",
             "_startButtonUnavailible": "start-off", "_terminalPopup": "terminal", "_selectorsHolder": "terminal-selectors",
             "_topSelectorHolder": "terminal-selectors", "_hiddenScrollColor": [1, 1, 1, 0.35], "_whiteBG": "terminal-glow",
             "ToyTemplate": "toy-template"}]},
        {"id": "toy-template", "name": "ToyTemplate", "components": [
            {"type": "ToyTemplate", "_priceText": "terminal-price", "_priceColor": [0.1, 0.1, 0.15, 1], "_priceDifferencePrefab": "price-difference",
             "_positiveDiff": [0.05, 0.5, 0.15, 1], "_negativeDiff": [0.75, 0.1, 0.1, 1], "_costHolder": "terminal-costholder",
             "_changedCostColor": [0.6, 0.25, 0.0, 1], "_headScrolling": "strip-heads", "_bodiesScrolling": "strip-bodies",
             "_legsScrolling": "strip-legs", "_emptyToyPrefab": "toy-root", "_headsHolder": "preview-heads",
             "_bodiesHolder": "preview-bodies", "_legsHolder": "preview-legs", "_heads": part_ids("Head"),
             "_bodies": part_ids("Body"), "_legs": part_ids("Legs"), "HeadButtons": button_ids(heads),
             "BodyButtons": button_ids(bodies), "LegButtons": button_ids(legs)}]},
        {"id": "constructor-tutorial", "name": "ConstructorTutorial", "components": [
            {"type": "ConstructorTutorial", "_buyTutorial": "hint-buy", "_dropTutorial": "hint-drop",
             "_startTutorial": "hint-start", "_constructorStates": "constructor-states", "_terminalPopup": "terminal",
             "_pickachuHead": pikachu}]},
        {"id": "toy-buttons", "name": "ToyButtonsHandler", "components": [
            {"type": "ToyButtonsHandler", "_toyPartButtons": button_ids(heads) + button_ids(bodies) + button_ids(legs)}]},
        {"id": "toy-preview-showcase", "name": "ToyPreviewShowcase", "components": [
            {"type": "PopupShowcase", "_popup": "terminal", "_objects": ["toy-preview"], "_holder": "main-camera"}]},
        stage,
    ]
    prefabs = [
        {"id": "price-difference", "name": "PriceDifference", "components": [
            rect([120, 40]), text("+0", 30, [0.05, 0.5, 0.15, 1])]},
        {"id": "toy-root", "name": "Toy"},
    ]
    return {"objects": objects, "prefabs": prefabs}


# ---- writing: one line per component, children indented ----

def dump(value, indent=0):
    pad = "  " * indent
    if isinstance(value, dict) and ("components" in value or "children" in value or "id" in value) and "type" not in value:
        keys = [k for k in value if k not in ("components", "children")]
        head = ", ".join("%s: %s" % (json.dumps(k), json.dumps(value[k])) for k in keys)
        lines = [pad + "{" + head]
        if "components" in value:
            comps = value["components"]
            lines[-1] += ', "components": ['
            for i, c in enumerate(comps):
                lines.append(pad + "    " + json.dumps(c) + ("," if i + 1 < len(comps) else ""))
            lines.append(pad + "  ]")
        if "children" in value:
            kids = value["children"]
            if "components" in value:
                lines[-1] += ', "children": ['
            else:
                lines[-1] += ', "children": ['
            for i, k in enumerate(kids):
                lines.append(dump(k, indent + 2) + ("," if i + 1 < len(kids) else ""))
            lines.append(pad + "  ]")
        lines[-1] += "}"
        return "\n".join(lines)
    return pad + json.dumps(value)


def render(doc):
    out = ["{"]
    sections = list(doc.items())
    for si, (key, objects) in enumerate(sections):
        out.append('  %s: [' % json.dumps(key))
        for i, o in enumerate(objects):
            out.append(dump(o, 2) + ("," if i + 1 < len(objects) else ""))
        out.append("  ]" + ("," if si + 1 < len(sections) else ""))
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    text_out = render(document())
    json.loads(text_out)  # the writer's output must stay plain JSON
    if "--check" in sys.argv:
        with open(OUT) as f:
            same = f.read() == text_out
        print("content/constructor.json is %s" % ("up to date" if same else "out of date: run tools/make_constructor.py"))
        sys.exit(0 if same else 1)
    with open(OUT, "w") as f:
        f.write(text_out)
    print("wrote %s" % os.path.relpath(OUT))


if __name__ == "__main__":
    main()
