#!/usr/bin/env python3
"""Writes content/areas.json: everything of the shop beyond what is open on the first day.

The first area (content/shop.json) opens with the blue conveyor, two blue shelves, the cash desk
and the gift counter. This script adds what the player buys on the way to the whole shop: the
buy zones and their chain, the conveyors of the other four colours with their shelves, the
second cash desk, the worker and carrier hires, the upgrade desk and its screen, the second and
third areas with their walls and floors, and the marker beside every conveyor that lights up
while one of its toy heads is affordable. The JSON it writes is committed and is what the game
loads. Change a price or a position here and run it again:

    tools/make_shop.py            # writes content/areas.json
    tools/make_shop.py --check    # exits 1 when the committed file differs
    tools/make_shop.py --scale 10 --out build/shop-x10   # a shop ten times as big, for measuring
    tools/make_shop.py --scale 10 --open --doors-open --conveyors-running --out DIR   # ... busy

The buy zones' order in ZONES is their identity in saved games: add new zones at the end,
never reorder or remove one. content/shop.json's registry lists the same ids in the same
order (the --check run verifies it).
"""
import argparse
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
OUT = os.path.join(CONTENT, "areas.json")
SHOP = os.path.join(CONTENT, "shop.json")

PLAYER_MASK = 8  # the player's layer (3) as a trigger mask

# ---------------------------------------------------------------- the floor plan
# Area 1 is x -10.2..10.2, z -10.2..14.2 (content/shop.json). Area 2 lies to its right, area 3
# behind area 2; walls are 0.4 thick, centred on these lines.
A2_X0, A2_X1 = 10.2, 30.6
A2_Z0, A2_Z1 = -10.2, 14.2
A3_Z1 = 30.2
DOOR_X0, DOOR_X1 = 21.0, 25.0  # the opening between areas 2 and 3, closed by a barrier

WALL = [1.0, 0.94, 0.86, 1]
FLOOR = [0.93, 0.88, 0.78, 1]
BARRIER = [0.95, 0.55, 0.2, 1]

COLOUR = {  # tile, machine, terminal screen, shelf body
    "BlueToy": ([0.3, 0.55, 0.95, 1], [0.25, 0.52, 0.95, 1], [0.3, 0.65, 1.0, 1], [0.3, 0.5, 0.85, 1]),
    "RedToy": ([0.95, 0.4, 0.4, 1], [0.9, 0.3, 0.3, 1], [1.0, 0.45, 0.45, 1], [0.85, 0.3, 0.32, 1]),
    "YellowToy": ([0.98, 0.82, 0.3, 1], [0.95, 0.75, 0.2, 1], [1.0, 0.88, 0.4, 1], [0.9, 0.75, 0.25, 1]),
    "GreenToy": ([0.4, 0.82, 0.45, 1], [0.3, 0.72, 0.35, 1], [0.45, 0.9, 0.5, 1], [0.3, 0.68, 0.35, 1]),
    "PurpleToy": ([0.68, 0.48, 0.92, 1], [0.6, 0.4, 0.88, 1], [0.75, 0.55, 1.0, 1], [0.55, 0.38, 0.8, 1]),
}
SHORT = {"BlueToy": "blue", "RedToy": "red", "YellowToy": "yellow", "GreenToy": "green", "PurpleToy": "purple"}
DISPLAY = {"BlueToy": "Blue", "RedToy": "Red", "YellowToy": "Yellow", "GreenToy": "Green", "PurpleToy": "Purple"}

# Conveyor lines: colour -> (belt centre x, belt z, area, mirrored). A line is a belt with its
# machine, the terminal zone in front of it and the output tray at its end; mirrored lines run
# right to left. The blue line is in content/shop.json; only its marker is added here.
LINES = {
    "RedToy": (5.8, 11.5, 1, True),
    "YellowToy": (14.2, 11.5, 2, False),
    "GreenToy": (14.2, 27.5, 3, False),
    "PurpleToy": (26.4, 27.5, 3, True),
}
BLUE_ZONE = (-6.5, 9.2)

# Shelves bought in play: id -> (colour, x, z, area, display name).
SHELVES = {
    "red-shelf-1": ("RedToy", -3.0, 6.4, 1, "RedShelf1"),
    "red-shelf-2": ("RedToy", -7.3, 6.4, 1, "RedShelf2"),
    "yellow-shelf-1": ("YellowToy", 13.0, 5.4, 2, "YellowShelf1"),
    "yellow-shelf-2": ("YellowToy", 17.0, 5.4, 2, "YellowShelf2"),
    "blue-shelf-3": ("BlueToy", 22.5, 5.4, 2, "BlueShelf3"),
    "red-shelf-3": ("RedToy", 26.5, 5.4, 2, "RedShelf3"),
    "green-shelf-1": ("GreenToy", 13.5, 20.4, 3, "GreenShelf1"),
    "green-shelf-2": ("GreenToy", 17.5, 20.4, 3, "GreenShelf2"),
    "purple-shelf-1": ("PurpleToy", 23.5, 20.4, 3, "PurpleShelf1"),
    "purple-shelf-2": ("PurpleToy", 27.5, 20.4, 3, "PurpleShelf2"),
}

DESK2 = (24.0, -2.2)


def tray_point(colour):
    cx, zb, _, mirrored = LINES[colour]
    return (round(cx + 4.8 * (-1 if mirrored else 1), 3), round(zb - 2.3, 3))


# A conveyor's buy zone stands where its tray appears, beside the terminal, so the player who
# bought it steps onto the terminal by choice.
LINE_BUY = {colour: tray_point(colour) for colour in LINES}
UPGRADES_DESK = (8.6, 2.4)

# ---------------------------------------------------------------- the buy zones
# id -> (display title, area, x, z, price, what it does). "unlock": zones switched on (shelves,
# desks, the next buy zones); "show"/"hide": objects; "spawn": a zone template placed at the
# zone's own position; "area": the NewArea opened; "show_next": the buy zone the camera flies to.
# Prices rise along the chain so that a steady player reaches the last one after one to two
# hours of play.
ZONES = {
    "buy-red-shelf-1": ("Red shelf", 1, -3.0, 6.4, 150, {"unlock": ["red-shelf-1", "buy-red-line"], "show_next": "buy-red-line"}),
    "buy-red-line": ("Red conveyor", 1, *LINE_BUY["RedToy"], 200,
                     {"show": ["red-line"], "unlock": ["buy-upgrades", "buy-red-shelf-2"], "show_next": "buy-upgrades"}),
    "buy-upgrades": ("Upgrades", 1, UPGRADES_DESK[0], UPGRADES_DESK[1], 250,
                     {"show": ["upgrades-kiosk"], "unlock": ["upgrades-zone", "buy-cashier-1"]}),
    "buy-red-shelf-2": ("Red shelf", 1, -7.3, 6.4, 350, {"unlock": ["red-shelf-2", "buy-carrier-1"], "show_next": "buy-carrier-1"}),
    "buy-cashier-1": ("Cashier", 1, 8.6, -2.2, 450, {"spawn": "worker-spawner-prefab", "unlock": ["buy-gift-worker"]}),
    "buy-carrier-1": ("Carrier", 1, 3.5, -6.5, 600, {"spawn": "carrier-spawner-prefab", "unlock": ["buy-area-2"], "show_next": "buy-area-2"}),
    "buy-gift-worker": ("Gift wrapper", 1, -2.6, -2.2, 800, {"spawn": "worker-spawner-prefab"}),
    "buy-area-2": ("New hall", 1, 8.6, -7.2, 1200,
                   {"hide": ["wall-right"], "area": "area-2", "unlock": ["buy-yellow-shelf-1"], "show_next": "buy-yellow-shelf-1"}),
    "buy-yellow-shelf-1": ("Yellow shelf", 2, 13.0, 5.4, 1200, {"unlock": ["yellow-shelf-1", "buy-yellow-line"], "show_next": "buy-yellow-line"}),
    "buy-yellow-line": ("Yellow conveyor", 2, *LINE_BUY["YellowToy"], 1600,
                        {"show": ["yellow-line"], "unlock": ["buy-desk-2", "buy-yellow-shelf-2"], "show_next": "buy-desk-2"}),
    "buy-desk-2": ("Cash desk", 2, DESK2[0], DESK2[1], 1800, {"unlock": ["desk-2", "buy-cashier-2"]}),
    "buy-yellow-shelf-2": ("Yellow shelf", 2, 17.0, 5.4, 2000,
                           {"unlock": ["yellow-shelf-2", "buy-carrier-2", "buy-blue-shelf-3"], "show_next": "buy-carrier-2"}),
    "buy-cashier-2": ("Cashier", 2, DESK2[0] + 2.6, DESK2[1], 2400, {"spawn": "worker-spawner-prefab"}),
    "buy-carrier-2": ("Carrier", 2, 15.0, -5.5, 2600, {"spawn": "carrier-spawner-prefab"}),
    "buy-blue-shelf-3": ("Blue shelf", 2, 22.5, 5.4, 2800, {"unlock": ["blue-shelf-3", "buy-red-shelf-3"]}),
    "buy-red-shelf-3": ("Red shelf", 2, 26.5, 5.4, 3200, {"unlock": ["red-shelf-3", "buy-area-3"], "show_next": "buy-area-3"}),
    "buy-area-3": ("Back hall", 2, (DOOR_X0 + DOOR_X1) / 2, 12.4, 4500,
                   {"hide": ["area-3-barrier"], "area": "area-3", "unlock": ["buy-green-shelf-1"], "show_next": "buy-green-shelf-1"}),
    "buy-green-shelf-1": ("Green shelf", 3, 13.5, 20.4, 4500, {"unlock": ["green-shelf-1", "buy-green-line"], "show_next": "buy-green-line"}),
    "buy-green-line": ("Green conveyor", 3, *LINE_BUY["GreenToy"], 5200,
                       {"show": ["green-line"], "unlock": ["buy-green-shelf-2", "buy-purple-shelf-1"], "show_next": "buy-purple-shelf-1"}),
    "buy-green-shelf-2": ("Green shelf", 3, 17.5, 20.4, 5200, {"unlock": ["green-shelf-2", "buy-carrier-3"]}),
    "buy-purple-shelf-1": ("Purple shelf", 3, 23.5, 20.4, 5800, {"unlock": ["purple-shelf-1", "buy-purple-line"], "show_next": "buy-purple-line"}),
    "buy-carrier-3": ("Carrier", 3, 20.4, 16.6, 5800, {"spawn": "carrier-spawner-prefab"}),
    "buy-purple-line": ("Purple conveyor", 3, *LINE_BUY["PurpleToy"], 6500,
                        {"show": ["purple-line"], "unlock": ["buy-purple-shelf-2"], "show_next": "buy-purple-shelf-2"}),
    "buy-purple-shelf-2": ("Purple shelf", 3, 27.5, 20.4, 7800, {"unlock": ["purple-shelf-2"]}),
}
# A zone's place in ZONES is its identity in saved games: add new zones at the end, never
# reorder or remove one.
ZONE_ORDER = list(ZONES)
FIRST_ZONES = ["buy-red-shelf-1"]  # open from the start; every other zone is unlocked by another

# Upgrade level tables (one data object per kind): costs and the absolute value of each level.
UPGRADES = {
    "PlayerSpeed": ([100, 300, 650, 1300, 2500], [4.7, 5.2, 5.7, 6.2, 6.8]),
    "PlayerStack": ([150, 350, 800, 1600, 3000], [6, 7, 8, 10, 12]),
    "CarrierSpeed": ([200, 550, 1300, 2600], [3.2, 3.7, 4.2, 4.8]),
    "CarrierStack": ([200, 550, 1300, 2600], [4, 5, 6, 8]),
}

# ---------------------------------------------------------------- helpers


def mesh(mesh_name, colour, shadows=True, texture=None):
    m = {"type": "MeshRenderer", "mesh": mesh_name, "material": {"color": colour}}
    if texture:
        m["material"]["mainTexture"] = texture
    if not shadows:
        m["castShadows"] = False
    return m


def box(oid, name, pos, scale, colour, static=True, solid=True):
    comps = []
    if solid:
        comps.append({"type": "BoxCollider", "_isStatic": static})
    comps.append(mesh("Cube", colour))
    return {"id": oid, "name": name, "position": list(pos), "scale": list(scale), "components": comps}


def tile(oid, size, colour):
    return {"id": oid, "name": "Tile", "position": [0, 0.01, 0], "scale": [size[0], 0.02, size[1]],
            "components": [mesh("Cube", colour, shadows=False)]}


def trigger(size):
    return [{"type": "BoxCollider", "_isTrigger": True, "_isStatic": True, "_size": [size[0], 1, size[1]], "_center": [0, 0.5, 0]},
            {"type": "CollidersTrigger", "_layerToInteract": PLAYER_MASK}]


def label(oid, pos, size, text, font, colour=(0.1, 0.1, 0.15, 1), children=None):
    """A world-space label facing the camera."""
    o = {"id": oid, "name": "Label", "position": list(pos), "rotation": [55, 0, 0],
         "components": [{"type": "RectTransform", "_sizeDelta": list(size)}, {"type": "Canvas", "_renderMode": "WorldSpace"}],
         "children": [{"id": oid + "-text", "name": "Text", "components": [
             {"type": "RectTransform", "_sizeDelta": list(size)}, {"type": "Text", "_text": text, "_fontSize": font, "_color": list(colour)}]}]}
    if children:
        o["children"] += children
    return o


def r2(v):
    return round(v, 3)


# ---------------------------------------------------------------- pieces of the shop


def wall(oid, name, x0, z0, x1, z1, height=2.2, colour=WALL):
    """A wall between two corners of its centre line (axis-aligned)."""
    t = 0.4
    sx = abs(x1 - x0) + (t if z0 == z1 else 0)
    sz = abs(z1 - z0) + (t if x0 == x1 else 0)
    if x0 == x1:
        sx = t
    if z0 == z1:
        sz = t
    return box(oid, name, (r2((x0 + x1) / 2), height / 2, r2((z0 + z1) / 2)), (r2(sx), height, r2(sz)), colour)


def floor(oid, name, x0, z0, x1, z1):
    return {"id": oid, "name": name, "position": [r2((x0 + x1) / 2), -0.05, r2((z0 + z1) / 2)],
            "scale": [r2(x1 - x0), 0.1, r2(z1 - z0)], "components": [mesh("Cube", FLOOR, shadows=False)]}


def marker(prefix, colour, x, z):
    """The affordable-head marker beside a conveyor."""
    tint = COLOUR[colour][0]
    return {"id": prefix, "name": DISPLAY[colour] + "AbleToBuy", "position": [r2(x), 0, r2(z)], "components": [
        {"type": "AbleToBuyIcons", "_fullToy": prefix + "-toy", "_zoneFX": prefix + "-fx", "_tipToBuy": prefix + "-tip",
         "_portableType": colour, "_ableToBuyColor": [0.35, 0.95, 0.45, 1]}], "children": [
        {"id": prefix + "-fx", "name": "Glow", "active": False, "position": [0, 0.02, 0], "scale": [1.1, 0.02, 1.1],
         "components": [mesh("Cylinder", [0.4, 1.0, 0.5, 1], shadows=False)]},
        {"id": prefix + "-icon", "name": "Icon", "position": [0, 1.5, 0], "rotation": [55, 0, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [0.8, 0.8]}, {"type": "Canvas", "_renderMode": "WorldSpace"}], "children": [
            {"id": prefix + "-toy", "name": "FullToy", "components": [
                {"type": "RectTransform", "_sizeDelta": [0.8, 0.8]},
                {"type": "Image", "_sprite": "toy", "_color": tint, "_raycastTarget": False},
                {"type": "TweenAnimation", "_animationType": "Scale", "_endValue": [1.2, 1.2, 1.2], "_duration": 0.45,
                 "_ease": "InOutSine", "_loops": -1, "_loopType": "Yoyo", "_autoPlay": False}]},
            {"id": prefix + "-tip", "name": "Tip", "active": False, "position": [0, 0.7, 0], "components": [
                {"type": "RectTransform", "_sizeDelta": [1.8, 0.4]},
                {"type": "Text", "_text": "New toy heads!", "_fontSize": 0.28, "_color": [0.1, 0.1, 0.15, 1]}]}]}]}


def line(colour, cx, zb, area, mirrored):
    """A conveyor line of one colour under one root, switched on when its buy zone is bought."""
    s = SHORT[colour]
    p = s + "-line"
    tint, machine, screen, _ = COLOUR[colour]
    d = -1 if mirrored else 1
    spawn_x, assembly_x, zone_x, tray_x = cx - 2.9 * d, cx + 2.8 * d, cx - 0.7 * d, cx + 4.8 * d
    zz = zb - 2.3
    places = [(-0.6, 1.45), (0.0, 1.45), (0.6, 1.45), (-0.6, 2.05), (0.0, 2.05), (0.6, 2.05)]
    tray = {"id": p + "-tray", "name": DISPLAY[colour] + "Tray", "position": [r2(tray_x), 0, r2(zz)], "components": trigger((1.6, 1.6)) + [
        {"type": "Container", "_transferSpeed": 0.35, "_maxItems": 6, "_portablesType": colour,
         "_places": [f"{p}-tray-{i}" for i in range(6)], "_capacityText": p + "-tray-count"},
        {"type": "ContainerZone", "_collidersTrigger": p + "-tray", "_delayBetweenAction": 0.2, "_isRepeatedAction": True,
         "_onlyIfStopped": False, "_visualBounds": p + "-tray-tile", "AreaNumber": area, "_zoneContainer": p + "-tray",
         "_canTakeItems": True, "_onlyVisualTakeItems": False, "_canPutItems": False, "_portableType": colour,
         "_transferType": "JumpTo", "_pickupPoint": p + "-tray-pickup", "IsAbleToCustomers": False}],
        "children": [tile(p + "-tray-tile", (1.6, 1.6), [0.95, 0.75, 0.3, 1]),
                     {"id": p + "-tray-table", "name": "Table", "position": [0, 0.4, 1.75], "scale": [1.9, 0.8, 1.4],
                      "components": [{"type": "BoxCollider", "_isStatic": True}, mesh("Cube", [0.7, 0.5, 0.32, 1])]}]
        + [{"id": f"{p}-tray-{i}", "name": f"Place{i}", "position": [px, 0.81, pz]} for i, (px, pz) in enumerate(places)]
        + [{"id": p + "-tray-pickup", "name": "PickupPoint", "position": [0, 0, -0.2]},
           {"id": p + "-tray-label", "name": "Label", "position": [0, 1.9, 1.75], "rotation": [55, 0, 0], "components": [
               {"type": "RectTransform", "_sizeDelta": [1.2, 0.45]}, {"type": "Canvas", "_renderMode": "WorldSpace"}], "children": [
               {"id": p + "-tray-count", "name": "Count", "components": [
                   {"type": "RectTransform", "_sizeDelta": [1.2, 0.45]},
                   {"type": "Text", "_text": "0/6", "_fontSize": 0.34, "_color": [0.1, 0.1, 0.15, 1]}]}]}]}
    zone = {"id": p + "-zone", "name": DISPLAY[colour] + "ConveyorZone", "position": [r2(zone_x), 0, r2(zz)], "components": trigger((1.6, 1.6)) + [
        {"type": "ConveyorZone", "_collidersTrigger": p + "-zone", "_delayBetweenAction": 0.5, "_isRepeatedAction": False,
         "_onlyIfStopped": True, "_visualBounds": p + "-zone-tile", "AreaNumber": area, "_toysType": colour,
         "_productionDelay": 4.5, "_assemblyDelay": 2.0, "_lineSpeed": 7.0, "_maxToysOnLine": 4,
         "_spawnPoint": p + "-spawn", "_assemblyPoint": p + "-assembly", "_containerForCompletedToys": p + "-tray",
         "_animatorStates": p + "-machine", "_progressFilledImage": p + "-progress", "_beltMeshRenderer": p + "-belt-surface"}],
        "children": [tile(p + "-zone-tile", (1.6, 1.6), tint)]}
    children = [
        box(p + "-belt", "Belt", (cx, 0.45, zb), (6.6, 0.9, 1.1), [0.35, 0.38, 0.45, 1]),
        {"id": p + "-belt-surface", "name": "BeltSurface", "position": [cx, 0.91, zb], "scale": [6.4, 0.02, 0.9],
         "components": [mesh("Cube", [0.16, 0.17, 0.2, 1], shadows=False, texture="belt")]},
        {"id": p + "-spawn", "name": "SpawnPoint", "position": [r2(spawn_x), 0.93, zb]},
        {"id": p + "-assembly", "name": "AssemblyPoint", "position": [r2(assembly_x), 0.93, zb]},
        {"id": p + "-machine", "name": "Assembler", "position": [r2(assembly_x), 1.95, zb], "components": [
            {"type": "Animator"}, {"type": "AnimatorStates", "_animator": p + "-machine"}], "children": [
            {"id": p + "-press", "name": "Press", "scale": [1.2, 0.45, 1.3], "components": [mesh("Cube", machine)]},
            {"id": p + "-pillar-l", "name": "PillarLeft", "position": [0, -0.5, 0.62], "scale": [1.2, 0.6, 0.12], "components": [mesh("Cube", machine)]},
            {"id": p + "-pillar-r", "name": "PillarRight", "position": [0, -0.5, -0.62], "scale": [1.2, 0.6, 0.12], "components": [mesh("Cube", machine)]}]},
        {"id": p + "-ring", "name": "ProgressRing", "position": [r2(assembly_x), 2.8, zb], "rotation": [55, 0, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [0.8, 0.8]}, {"type": "Canvas", "_renderMode": "WorldSpace"}], "children": [
            {"id": p + "-progress", "name": "Fill", "components": [
                {"type": "RectTransform", "_sizeDelta": [0.8, 0.8]},
                {"type": "Image", "_sprite": "ring", "_color": [0.3, 0.9, 0.4, 1], "_raycastTarget": False, "_fillMethod": "Radial360", "_fillAmount": 0}]}]},
        box(p + "-console", "Terminal", (r2(zone_x), 0.6, r2(zb - 0.95)), (0.9, 1.2, 0.5), [0.9, 0.9, 0.95, 1]),
        {"id": p + "-screen", "name": "TerminalScreen", "position": [r2(zone_x), 1.25, r2(zb - 1.2)], "rotation": [-30, 0, 0],
         "scale": [0.7, 0.4, 0.05], "components": [mesh("Cube", screen)]},
        zone,
        tray,
        marker(p + "-able", colour, zone_x - 2.1 * d, zz),
    ]
    return {"id": p, "name": DISPLAY[colour] + "Line", "active": False, "children": children}


def shelf(oid, colour, x, z, area, name):
    tint, _, _, body = COLOUR[colour]
    places = [(-0.9, -1.0), (-0.3, -1.0), (0.3, -1.0), (0.9, -1.0), (-0.9, -1.4), (-0.3, -1.4), (0.3, -1.4), (0.9, -1.4)]
    return {"id": oid, "name": name, "active": False, "position": [x, 0, z], "components": trigger((2.4, 1.4)) + [
        {"type": "Container", "_transferSpeed": 0.35, "_maxItems": 8, "_portablesType": colour,
         "_places": [f"{oid}-p{i}" for i in range(8)], "_capacityText": oid + "-count"},
        {"type": "ContainerZone", "_collidersTrigger": oid, "_delayBetweenAction": 0.25, "_isRepeatedAction": True,
         "_onlyIfStopped": False, "_visualBounds": oid + "-tile", "AreaNumber": area, "_zoneContainer": oid,
         "_canTakeItems": False, "_onlyVisualTakeItems": False, "_canPutItems": True, "_portableType": colour,
         "_transferType": "JumpTo", "_pickupPoint": oid + "-pickup", "IsAbleToCustomers": True},
        {"type": "ShelfMarker", "_containerZone": oid}], "children": [
        tile(oid + "-tile", (2.4, 1.4), tint),
        {"id": oid + "-body", "name": "Shelf", "position": [0, 0.55, -1.2], "scale": [2.6, 1.1, 0.8],
         "components": [{"type": "BoxCollider", "_isStatic": True}, mesh("Cube", body)]}]
        + [{"id": f"{oid}-p{i}", "name": f"Place{i}", "position": [px, 1.11, pz]} for i, (px, pz) in enumerate(places)]
        + [{"id": oid + "-pickup", "name": "PickupPoint", "position": [0, 0, -2.3]},
           # Low enough on the shelf's front that the floor sign above it stays clear.
           {"id": oid + "-label", "name": "Label", "position": [0, 1.9, -1.35], "rotation": [55, 0, 0], "components": [
               {"type": "RectTransform", "_sizeDelta": [1.2, 0.45]}, {"type": "Canvas", "_renderMode": "WorldSpace"}], "children": [
               {"id": oid + "-count", "name": "Count", "components": [
                   {"type": "RectTransform", "_sizeDelta": [1.2, 0.45]},
                   {"type": "Text", "_text": "0/8", "_fontSize": 0.34, "_color": [0.1, 0.1, 0.15, 1]}]}]}]}


def cash_desk(oid, x, z, area):
    places = [(-1.2 + 0.5 * (i % 4), -1.6 + 0.3 * (i // 4)) for i in range(12)]
    return {"id": oid, "name": "CashDesk2", "active": False, "position": [x, 0, z], "components": trigger((2.0, 1.6)) + [
        {"type": "Container", "_transferSpeed": 0.4, "_maxItems": 12, "_portablesType": "Money", "_isInfinityContainer": True,
         "_places": [f"{oid}-p{i}" for i in range(12)]},
        {"type": "ContainerZone", "_collidersTrigger": oid, "_delayBetweenAction": 0.08, "_isRepeatedAction": True,
         "_onlyIfStopped": False, "_visualBounds": oid + "-tile", "AreaNumber": area, "_zoneContainer": oid,
         "_canTakeItems": True, "_onlyVisualTakeItems": True, "_canPutItems": False, "_portableType": "Money",
         "_transferType": "JumpTo", "_pickupPoint": oid + "-pickup", "_itemsPerCollectStep": 75, "IsAbleToCustomers": True},
        {"type": "CashMachineMarker", "_standPoint": oid + "-stand", "_fullCashPopup": oid + "-full", "_container": oid,
         "_containerZone": oid}], "children": [
        tile(oid + "-tile", (2.0, 1.6), [0.35, 0.8, 0.4, 1]),
        {"id": oid + "-counter", "name": "Counter", "position": [0, 0.5, -1.3], "scale": [3.0, 1.0, 1.0],
         "components": [{"type": "BoxCollider", "_isStatic": True}, mesh("Cube", [0.95, 0.95, 0.98, 1])]},
        {"id": oid + "-register", "name": "Register", "position": [1.1, 1.2, -1.3], "scale": [0.6, 0.4, 0.5],
         "components": [mesh("Cube", [0.2, 0.2, 0.25, 1])]}]
        + [{"id": f"{oid}-p{i}", "name": f"Place{i}", "position": [r2(px), 1.01, r2(pz)]} for i, (px, pz) in enumerate(places)]
        + [{"id": oid + "-pickup", "name": "PickupPoint", "position": [0, 0, -2.7]},
           {"id": oid + "-stand", "name": "StandPoint", "position": [0, 0, 0]},
           {"id": oid + "-full", "name": "FullPopup", "active": False, "position": [0, 2.6, -1.3], "rotation": [55, 0, 0], "components": [
               {"type": "RectTransform", "_sizeDelta": [1.4, 0.5]}, {"type": "Canvas", "_renderMode": "WorldSpace"},
               {"type": "TweenAnimation", "_animationType": "Scale", "_endValue": [1.12, 1.12, 1.12], "_duration": 0.5,
                "_ease": "InOutSine", "_loops": -1, "_loopType": "Yoyo", "_autoPlay": True}], "children": [
               {"id": oid + "-full-bg", "name": "Background", "components": [
                   {"type": "RectTransform", "_sizeDelta": [1.4, 0.5]}, {"type": "Image", "_color": [0.95, 0.3, 0.25, 1], "_raycastTarget": False}]},
               {"id": oid + "-full-text", "name": "Text", "components": [
                   {"type": "RectTransform", "_sizeDelta": [1.4, 0.5]}, {"type": "Text", "_text": "FULL", "_fontSize": 0.32}]}]}]}


def upgrades_desk():
    x, z = UPGRADES_DESK
    kiosk = {"id": "upgrades-kiosk", "name": "UpgradesKiosk", "active": False, "position": [r2(x + 1.0), 0, z], "children": [
        box("upgrades-kiosk-body", "Kiosk", (0, 0.6, 0), (0.6, 1.2, 1.6), [0.3, 0.35, 0.5, 1]),
        box("upgrades-kiosk-screen", "Screen", (-0.32, 1.1, 0), (0.05, 0.5, 1.1), [0.45, 0.85, 1.0, 1], solid=False),
        label("upgrades-kiosk-sign", (-0.4, 2.0, 0), (1.8, 0.4), "UPGRADES", 0.3)]}
    zone = {"id": "upgrades-zone", "name": "UpgradesZone", "active": False, "position": [x, 0, z], "components": trigger((1.6, 1.6)) + [
        {"type": "UpgradesZone", "_collidersTrigger": "upgrades-zone", "_delayBetweenAction": 0.5, "_isRepeatedAction": False,
         "_onlyIfStopped": True, "_visualBounds": "upgrades-zone-tile", "AreaNumber": 1, "_ableVFX": "upgrades-zone-fx"}], "children": [
        tile("upgrades-zone-tile", (1.6, 1.6), [0.45, 0.6, 0.95, 1]),
        {"id": "upgrades-zone-fx", "name": "Glow", "active": False, "position": [0, 0.02, 0], "scale": [1.9, 0.02, 1.9],
         "components": [mesh("Cylinder", [0.4, 1.0, 0.5, 1], shadows=False)]}]}
    return [kiosk, zone]


def buy_zone(oid, title, area, x, z, cost, what):
    comp = {"type": "BuyZone", "_collidersTrigger": oid, "_delayBetweenAction": 0.05, "_isRepeatedAction": True,
            "_onlyIfStopped": True, "_visualBounds": oid + "-tile", "AreaNumber": area,
            "_zonesToUnlock": what.get("unlock", []), "_cost": cost, "_zoneToSpawn": what.get("spawn"),
            "_objectsToShow": what.get("show", []), "_areaToOpen": what.get("area"), "_objectsToHide": what.get("hide", []),
            "_spawnPoint": oid, "_costText": oid + "-cost", "_buyFX": "buy-fx-prefab",
            "_needToShowNextZone": "show_next" in what, "_nextZoneToShow": what.get("show_next"),
            "_preDelayToShow": 0.6, "_zoomValue": 50, "_buyZoneForAds": oid + "-ads"}
    return {"id": oid, "name": title.replace(" ", "") + "BuyZone", "active": oid in FIRST_ZONES, "position": [r2(x), 0, r2(z)],
            "components": trigger((1.8, 1.8)) + [comp], "children": [
        tile(oid + "-tile", (1.8, 1.8), [0.98, 0.98, 0.98, 1]),
        {"id": oid + "-frame", "name": "Frame", "position": [0, 0.005, 0], "scale": [2.0, 0.01, 2.0],
         "components": [mesh("Cube", [0.2, 0.62, 0.32, 1], shadows=False)]},
        {"id": oid + "-sign", "name": "Sign", "position": [0, 0.9, -0.2], "rotation": [55, 0, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [1.8, 0.9]}, {"type": "Canvas", "_renderMode": "WorldSpace"}], "children": [
            {"id": oid + "-title", "name": "Title", "position": [0, 0.22, 0], "components": [
                {"type": "RectTransform", "_sizeDelta": [1.8, 0.36]},
                {"type": "Text", "_text": title, "_fontSize": 0.26, "_color": [0.12, 0.12, 0.18, 1]}]},
            {"id": oid + "-coin", "name": "Coin", "position": [-0.5, -0.18, 0], "components": [
                {"type": "RectTransform", "_sizeDelta": [0.36, 0.36]}, {"type": "Image", "_sprite": "money", "_raycastTarget": False}]},
            {"id": oid + "-cost", "name": "Cost", "position": [0.15, -0.18, 0], "components": [
                {"type": "RectTransform", "_sizeDelta": [1.1, 0.4]},
                {"type": "Text", "_text": str(cost), "_fontSize": 0.34, "_color": [0.12, 0.45, 0.2, 1]}]}]},
        {"id": oid + "-ads-canvas", "name": "AdsCanvas", "position": [1.3, 1.0, 0], "rotation": [55, 0, 0], "components": [
            # The raycaster lets the button take taps; without one the offer could not be taken.
            {"type": "RectTransform", "_sizeDelta": [0.6, 0.45]}, {"type": "Canvas", "_renderMode": "WorldSpace"},
            {"type": "GraphicRaycaster"}], "children": [
            {"id": oid + "-ads", "name": "AdsButton", "active": False, "components": [
                {"type": "RectTransform", "_sizeDelta": [0.6, 0.45]},
                {"type": "Image", "_sprite": "ad", "_color": [1, 1, 1, 1]}, {"type": "Button"},
                {"type": "TweenAnimation", "_animationType": "Scale", "_endValue": [1.12, 1.12, 1.12], "_duration": 0.5,
                 "_ease": "InOutSine", "_loops": -1, "_loopType": "Yoyo", "_autoPlay": False}]}]}]}


# ---------------------------------------------------------------- the upgrades screen

PANEL = (230, 150)


def upgrade_panel(oid, kind, owner, pos):
    speed = kind.endswith("Speed")
    return {"id": oid, "name": kind + "Panel", "position": list(pos), "components": [
        {"type": "RectTransform", "_sizeDelta": list(PANEL)}, {"type": "Image", "_color": [1, 1, 1, 1]},
        {"type": "Shadow", "_effectColor": [0, 0, 0, 0.2], "_effectDistance": [0, -4]},
        {"type": "UpgradePanel", "_upgradeData": "upgrade-" + kind, "_buyButton": oid + "-buy", "_buyADSButton": oid + "-ads",
         "_costText": oid + "-cost", "_upgradesCount": oid + "-level", "_upgradesObject": oid + "-owner", "_upgradeType": kind,
         "_unavialibleColor": [0.42, 0.42, 0.45, 1], "_avialibleColor": [0.12, 0.5, 0.2, 1],
         "_speedLabel": "Speed", "_stackLabel": "Stack", "_maxText": "MAX", "_adsPause": 5}], "children": [
        {"id": oid + "-owner", "name": "Owner", "position": [0, 52, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [210, 30]}, {"type": "Text", "_text": owner, "_fontSize": 22, "_color": [0.3, 0.3, 0.36, 1]}]},
        {"id": oid + "-icon", "name": "Icon", "position": [-80, 14, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [40, 40]},
            {"type": "Image", "_sprite": "speed" if speed else "stack", "_color": [0.3, 0.55, 0.95, 1], "_raycastTarget": False}]},
        {"id": oid + "-level", "name": "Level", "position": [20, 14, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [170, 32]}, {"type": "Text", "_text": "", "_fontSize": 22, "_color": [0.12, 0.12, 0.18, 1]}]},
        {"id": oid + "-buy", "name": "BuyButton", "position": [-22, -40, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [150, 52]}, {"type": "Image", "_color": [0.7, 0.7, 0.72, 1]}, {"type": "Button"}], "children": [
            {"id": oid + "-buy-coin", "name": "Coin", "position": [-50, 0, 0], "components": [
                {"type": "RectTransform", "_sizeDelta": [30, 30]}, {"type": "Image", "_sprite": "money", "_raycastTarget": False}]},
            {"id": oid + "-cost", "name": "Cost", "position": [14, 0, 0], "components": [
                {"type": "RectTransform", "_sizeDelta": [100, 40]}, {"type": "Text", "_text": "", "_fontSize": 24}]}]},
        {"id": oid + "-ads", "name": "AdsButton", "active": False, "position": [80, -40, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [52, 52]}, {"type": "Image", "_sprite": "ad", "_color": [0.95, 0.3, 0.2, 1]},
            {"type": "Button"}]}]}


def upgrades_popup():
    row_y = 290
    panels = [upgrade_panel("upgrade-player-speed", "PlayerSpeed", "Player", (-120, row_y, 0)),
              upgrade_panel("upgrade-player-stack", "PlayerStack", "Player", (120, row_y, 0))]
    window = {"id": "upgrades-window", "name": "Window", "components": [
        {"type": "RectTransform", "_sizeDelta": [500, 860]}, {"type": "Image", "_color": [0.99, 0.97, 0.92, 1]},
        {"type": "Shadow", "_effectColor": [0, 0, 0, 0.35], "_effectDistance": [0, -6]}], "children": [
        {"id": "upgrades-title", "name": "Title", "position": [0, 385, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [380, 48]}, {"type": "Text", "_text": "UPGRADES", "_fontSize": 34, "_color": [0.15, 0.15, 0.2, 1]}]},
        {"id": "upgrades-exit", "name": "ExitButton", "position": [215, 385, 0], "components": [
            {"type": "RectTransform", "_sizeDelta": [56, 56]}, {"type": "Image", "_sprite": "close", "_color": [0.78, 0.18, 0.18, 1]}, {"type": "Button"}], "children": [
            {"id": "upgrades-exit-label", "name": "Label", "components": [
                {"type": "RectTransform", "_sizeDelta": [50, 50]}, {"type": "Text", "_text": "X", "_fontSize": 28}]}]},
        {"id": "upgrades-content", "name": "Panels", "components": [{"type": "RectTransform", "_sizeDelta": [480, 760]}],
         "children": panels}]}
    popup = {"id": "upgrades-popup", "name": "UpgradesPopup", "position": [600, 0, 0], "components": [
        {"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]},
        {"type": "UpgradesPopup", "_hidePositon": [600, 0, 0], "_switchOffDelay": 5, "_exitButton": "upgrades-exit",
         "UpgradePanels": ["upgrade-player-speed", "upgrade-player-stack"], "_carrierUpgradePanelPref": "carrier-panels-prefab",
         "_panelsContent": "upgrades-content", "_carrierLabel": "Carrier ", "_carrierPanelsStep": [0, -170, 0]}],
        "children": [window]}
    canvas = {"id": "upgrades-canvas", "name": "UpgradesCanvas", "components": [
        {"type": "Canvas", "_renderMode": "ScreenSpaceOverlay", "_sortingOrder": 25, "_referenceResolution": [540, 960], "_matchWidthOrHeight": 0.5},
        {"type": "GraphicRaycaster"}], "children": [popup]}
    template = {"id": "carrier-panels-prefab", "name": "CarrierPanels", "position": [0, row_y - 170, 0], "components": [
        {"type": "RectTransform", "_sizeDelta": [480, PANEL[1]]}], "children": [
        upgrade_panel("carrier-panel-speed", "CarrierSpeed", "Carrier", (-120, 0, 0)),
        upgrade_panel("carrier-panel-stack", "CarrierStack", "Carrier", (120, 0, 0))]}
    return canvas, template


def upgrade_data():
    out = []
    for kind, (costs, values) in UPGRADES.items():
        assert len(costs) == len(values), kind
        out.append({"id": "upgrade-" + kind, "name": kind + "Levels", "components": [
            {"type": "UpgradeData", "_costsOnLevel": costs, "_valueOnLevel": values}]})
    return out


# ---------------------------------------------------------------- the whole file


def build():
    objects = []
    # Halls: floors and walls of areas 2 and 3, the barrier between them, and their markers.
    objects += [
        floor("area-2-floor", "HallFloor", A2_X0, A2_Z0, A2_X1, A2_Z1),
        floor("area-3-floor", "BackHallFloor", A2_X0, A2_Z1, A2_X1, A3_Z1),
        wall("area-2-wall-front", "HallFrontWall", A2_X0, A2_Z0, A2_X1, A2_Z0, height=1.2),
        wall("area-2-wall-right", "HallRightWall", A2_X1, A2_Z0, A2_X1, A2_Z1),
        wall("area-2-wall-back-left", "HallBackWallLeft", A2_X0, A2_Z1, DOOR_X0, A2_Z1),
        wall("area-2-wall-back-right", "HallBackWallRight", DOOR_X1, A2_Z1, A2_X1, A2_Z1),
        wall("area-3-barrier", "BackHallBarrier", DOOR_X0, A2_Z1, DOOR_X1, A2_Z1, height=1.4, colour=BARRIER),
        wall("area-3-wall-left", "BackHallLeftWall", A2_X0, A2_Z1, A2_X0, A3_Z1),
        wall("area-3-wall-right", "BackHallRightWall", A2_X1, A2_Z1, A2_X1, A3_Z1),
        wall("area-3-wall-back", "BackHallBackWall", A2_X0, A3_Z1, A2_X1, A3_Z1),
        {"id": "area-2", "name": "Area2", "components": [{"type": "NewArea", "_areaNumber": 2}]},
        {"id": "area-3", "name": "Area3", "components": [{"type": "NewArea", "_areaNumber": 3}]},
    ]
    # The blue line's marker (the line itself is open from the start).
    objects.append(marker("blue-line-able", "BlueToy", BLUE_ZONE[0] - 2.1, BLUE_ZONE[1]))
    for colour, (cx, zb, area, mirrored) in LINES.items():
        objects.append(line(colour, cx, zb, area, mirrored))
    for oid, (colour, x, z, area, name) in SHELVES.items():
        objects.append(shelf(oid, colour, x, z, area, name))
    objects.append(cash_desk("desk-2", DESK2[0], DESK2[1], 2))
    objects += upgrades_desk()
    for oid in ZONE_ORDER:
        title, area, x, z, cost, what = ZONES[oid]
        objects.append(buy_zone(oid, title, area, x, z, cost, what))
    canvas, template = upgrades_popup()
    objects.append(canvas)
    prefabs = [
        {"id": "buy-fx-prefab", "name": "BuyEffect", "components": [
            {"type": "ParticleSystem", "duration": 1.2, "loop": False, "playOnAwake": True, "burstCount": 40,
             "color": [1.0, 0.85, 0.25, 1], "useUnscaledTime": True}]},
        template,
    ] + upgrade_data()
    return {"objects": objects, "prefabs": prefabs}


def check_chain():
    """Every zone is reached from the first ones, each exactly once, and the registry agrees."""
    assert sorted(ZONE_ORDER) == sorted(ZONES), "ZONE_ORDER and ZONES differ"
    reached, todo = set(FIRST_ZONES), list(FIRST_ZONES)
    while todo:
        for nxt in ZONES[todo.pop()][5].get("unlock", []):
            if nxt in ZONES:
                assert nxt not in reached, nxt + " is unlocked twice"
                reached.add(nxt)
                todo.append(nxt)
    missing = set(ZONES) - reached
    assert not missing, "never unlocked: " + ", ".join(sorted(missing))
    with open(SHOP) as f:
        shop = json.load(f)
    for o in shop["objects"]:
        for c in o.get("components", []):
            if c["type"] == "ZonesHandler" and c.get("_allBuyZone") != ZONE_ORDER:
                sys.exit("content/shop.json: ZonesHandler._allBuyZone must list ZONE_ORDER of tools/make_shop.py")


def render():
    return json.dumps(build(), indent=1) + "\n"


# ---------------------------------------------------------------- scaled shops for measuring
# `--scale K --out DIR` writes a complete scene folder (DIR/scene.json with everything it
# includes, the sounds too) holding K copies of the whole shop side by side along x: K times
# the conveyors, shelves, desks, staff hires and customer allowance. The first copy is the
# game's own shop, its buy zones open to be bought as usual; the other copies stand already
# bought (a ZonesBoughtAtStart object buys them as a restore would), their carriers and
# cashiers hired, waiting for the player to start their conveyors. With --open the first copy
# is bought too, so a run starts on K full shops; --doors-open lets customers in from the first
# frame and --conveyors-running starts every bought conveyor then (a ConveyorsRunningAtStart
# object, as a restore restarts them). Nothing in content/ changes.

SCALE_PITCH = 48.0  # metres between copies: the width of the ground under one shop
# Objects of content/shop.json that exist once per game, not once per shop floor.
SHARED_OBJECTS = {"main-camera", "cameras", "zones", "pool", "player", "ground", "navigation", "customers",
                  "carriers", "tutorial", "save"}
SHARED_PREFIXES = ("tutorial-",)
# Objects of content/areas.json that exist once per game: the upgrades screen.
SHARED_AREA_OBJECTS = {"upgrades-canvas"}
# Fields holding words shown or names, never references to objects.
NOT_REFERENCES = {"name", "type", "_text", "mesh", "_sprite", "mainTexture", "_speedLabel", "_stackLabel",
                  "_maxText", "_carrierLabel"}
AREA_FIELDS = ("AreaNumber", "_areaNumber")


def copy_prefix(i):
    return "x%d-" % i


def ids_in(o, out):
    if "id" in o:
        out.add(o["id"])
    for c in o.get("children", []):
        ids_in(c, out)
    return out


def relocated(value, ids, prefix, area_shift, key=None):
    """A deep copy of `value` with its ids and references to `ids` prefixed and its area numbers shifted."""
    if isinstance(value, dict):
        out = {}
        for k, v in value.items():
            if k in AREA_FIELDS and isinstance(v, int):
                out[k] = v + area_shift
            else:
                out[k] = relocated(v, ids, prefix, area_shift, k)
        return out
    if isinstance(value, list):
        return [relocated(v, ids, prefix, area_shift, key) for v in value]
    if isinstance(value, str) and key not in NOT_REFERENCES and value in ids:
        return prefix + value
    return value


def shop_floor(shop, areas):
    """The objects of one shop floor: everything of both files but the game's single objects."""
    floor_objects = [o for o in shop["objects"]
                     if o["id"] not in SHARED_OBJECTS and not o["id"].startswith(SHARED_PREFIXES)]
    floor_objects += [o for o in areas["objects"] if o["id"] not in SHARED_AREA_OBJECTS]
    return floor_objects


def dicts_in(value):
    """Every JSON object in `value`, each before the objects it holds."""
    if isinstance(value, dict):
        yield value
        for x in value.values():
            yield from dicts_in(x)
    elif isinstance(value, list):
        for x in value:
            yield from dicts_in(x)


def area_count(objects):
    return max([0] + [x for d in dicts_in(objects) for k, x in d.items() if k in AREA_FIELDS and isinstance(x, int)])


def free_heads():
    """The constructor's free head buttons (one per colour): what a player owns after choosing
    each colour's first toy, and what a save then restores as unlocked."""
    with open(os.path.join(CONTENT, "constructor.json")) as f:
        constructor = json.load(f)
    return [d["id"] for d in dicts_in(constructor) for c in d.get("components", [])
            if c.get("type") == "ToyPartButton" and c.get("_partType") == "Head" and c.get("_cost", 0) == 0]


def scaled(k, open_all, doors_open=False, conveyors_running=False):
    """(patched shop.json, the copies' file) for a shop k times the game's."""
    with open(SHOP) as f:
        shop = json.load(f)
    areas = build()
    floor_objects = shop_floor(shop, areas)
    ids = set()
    for o in floor_objects:
        ids_in(o, ids)
    per_copy = area_count(floor_objects)
    copies, bought, entrances = [], [], []
    handler = next(o for o in shop["objects"] if o["id"] == "zones")["components"][0]
    customers = next(o for o in shop["objects"] if o["id"] == "customers")["components"][0]
    all_zones = list(handler["_allBuyZone"])
    # A restore buys in the order given; a zone must come after the zone that unlocks it.
    unlocked_by = {z: oid for oid in ZONE_ORDER for z in ZONES[oid][5].get("unlock", []) if z in ZONES}
    for n, oid in enumerate(ZONE_ORDER):
        assert oid not in unlocked_by or ZONE_ORDER.index(unlocked_by[oid]) < n, oid + " comes before what unlocks it"
    if open_all:
        bought += ZONE_ORDER
    for i in range(1, k):
        prefix = copy_prefix(i)
        for o in floor_objects:
            c = relocated(o, ids, prefix, per_copy * i)
            pos = list(c.get("position", [0, 0, 0]))
            pos[0] = r2(pos[0] + SCALE_PITCH * i)
            c["position"] = pos
            copies.append(c)
        all_zones += [prefix + z for z in ZONE_ORDER]
        bought += [prefix + z for z in ZONE_ORDER]
        entrances += [prefix + e for e in customers["_spawnPoints"]]
    handler["_allBuyZone"] = all_zones
    customers["_spawnPoints"] = customers["_spawnPoints"] + entrances
    # As many customers come as the shop has shelves for: the pause between two arrivals, its
    # floor and what each well-stocked shelf takes off it shrink with the number of copies
    # (the allowance per shelf stays what it is).
    for field in ("_spawnDelayMin", "_spawnDelayMax", "_minSpawnDelay", "_bonusPerFullShelf"):
        customers[field] = r2(customers[field] / k)
    # The ground and the walkable floor stretch over every copy.
    for oid in ("ground", "navigation"):
        o = next(o for o in shop["objects"] if o["id"] == oid)
        o["position"][0] = r2(o["position"][0] + SCALE_PITCH * (k - 1) / 2)
        if oid == "ground":
            o["scale"][0] = r2(o["scale"][0] + SCALE_PITCH * (k - 1))
        else:
            o["components"][0]["_size"][0] = r2(o["components"][0]["_size"][0] + SCALE_PITCH * (k - 1))
    if bought:
        copies.append({"id": "scaled-shop-bought", "name": "ZonesBoughtAtStart",
                       "components": [{"type": "ZonesBoughtAtStart", "_zones": bought}]})
    if doors_open:
        # Customers come from the first frame instead of once the guided first play lets them
        # in (after the player's first money, which a bot busy on a long floor may never pick up).
        copies.append({"id": "scaled-shop-doors", "name": "DoorsOpenAtStart",
                       "components": [{"type": "ShopOpening", "_openingDelay": 0}]})
    if conveyors_running:
        # Every bought conveyor produces from the first frame, as after a restore of a save in
        # which each colour's free head was chosen, so each copy's carriers stock its shelves;
        # otherwise only the lines the player (or the bot) starts run, and the other copies'
        # shoppers wait at empty shelves.
        copies.append({"id": "scaled-shop-conveyors", "name": "ConveyorsRunningAtStart",
                       "components": [{"type": "ConveyorsRunningAtStart", "_ownedParts": free_heads()}]})
    return shop, {"objects": copies}


def write_scaled(k, out_dir, open_all, doors_open=False, conveyors_running=False):
    """Writes the scene folder of a shop k times the game's into out_dir."""
    if k < 1:
        sys.exit("--scale must be 1 or more, got %d" % k)
    shop, copies = scaled(k, open_all, doors_open, conveyors_running)
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(CONTENT, "scene.json")) as f:
        scene = json.load(f)
    for name in scene["include"]:
        src = os.path.join(CONTENT, name)
        if name == "shop.json":
            with open(os.path.join(out_dir, name), "w") as f:
                json.dump(shop, f, indent=1)
                f.write("\n")
        elif name == "areas.json":
            with open(os.path.join(out_dir, name), "w") as f:
                f.write(render())
        else:
            shutil.copyfile(src, os.path.join(out_dir, name))
    scene["include"] = scene["include"] + ["copies.json"]
    with open(os.path.join(out_dir, "copies.json"), "w") as f:
        json.dump(copies, f, separators=(",", ":"))
        f.write("\n")
    with open(os.path.join(out_dir, "scene.json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    sounds = os.path.join(out_dir, "sounds")
    os.makedirs(sounds, exist_ok=True)
    for name in sorted(os.listdir(os.path.join(CONTENT, "sounds"))):
        shutil.copyfile(os.path.join(CONTENT, "sounds", name), os.path.join(sounds, name))


def main():
    parser = argparse.ArgumentParser(description="Writes content/areas.json, or a scaled shop for measuring.")
    parser.add_argument("--check", action="store_true", help="exit 1 when the committed content/areas.json differs")
    parser.add_argument("--scale", type=int, help="write a scene folder of a shop this many times the game's")
    parser.add_argument("--out", help="the folder --scale writes into")
    parser.add_argument("--open", action="store_true", help="with --scale: the first copy is bought too")
    parser.add_argument("--doors-open", action="store_true",
                        help="with --scale: customers come from the first frame, not only after the first play's guide")
    parser.add_argument("--conveyors-running", action="store_true",
                        help="with --scale: every bought conveyor produces from the first frame, as after a restore")
    args = parser.parse_args()
    check_chain()
    if args.scale is not None:
        if not args.out:
            parser.error("--scale needs --out DIR")
        write_scaled(args.scale, args.out, args.open, args.doors_open, args.conveyors_running)
        return
    if args.out or args.open or args.doors_open or args.conveyors_running:
        parser.error("--out, --open, --doors-open and --conveyors-running go with --scale")
    text = render()
    if args.check:
        with open(OUT) as f:
            if f.read() != text:
                sys.exit("content/areas.json is out of date: run tools/make_shop.py")
        return
    with open(OUT, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
