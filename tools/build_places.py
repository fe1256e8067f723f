#!/usr/bin/env python3
"""Builds the five places and the 50 levels standing in them.

  tools/build_places.py            write the place and level templates and the level objects of the
                                   gameplay scene, after checking every point against the layout
  tools/build_places.py --check    only check (exit 1 on a problem)

What it writes:
  assets/templates/environments/<Place>.json   the place: floor, walls, furniture, props, crates and
                                               cars, hazards, decorations, the four humans, the intro
                                               set, its sky settings and its navigation-mesh surface
  assets/templates/levels/<Place>Baby.json     a baby-side level in that place: home point, spawn
                                               and pickup points, the coin trails, speed balls,
                                               health packs and hand-held items, the level's light
  assets/templates/levels/<Place>BabyGuarded.json  the same with the place's guard dog (house, farm)
  assets/templates/levels/<Place>Human.json    human side: the hunter's and the goats' spawn points
  assets/scenes/gameplay.json                  only the "Enviornments" object and the LevelK
                                               objects of Modes/MapN (loaded, changed, written back
                                               at once; everything else is left as it is)

To change a level, edit LEVELS below; to change a place, its module in tools/places/. Then run this
and `build/release/tinyhavoc --bake-navmesh` to refresh assets/navmesh/.
"""

import json
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(HERE, "places"))

import apartment  # noqa: E402
import beach  # noqa: E402
import brawl  # noqa: E402
import farm  # noqa: E402
import house  # noqa: E402
import looks  # noqa: E402
import playground  # noqa: E402
from kit import instance, obj  # noqa: E402

# In LvlManager.Enviornments order: Enviornment1 .. Enviornment5.
PLACES = [apartment, house, farm, beach, playground]
INTROS = ["CutSceneGoat", "Housecutscene", "FarmcutScene", "Beachcutscene", "Beachcutscene"]
HUMANS = ["Dad", "Mom", "Grandpa", "Nanny"]
SKIES = ["Day", "Sunset", "Overcast", "Night"]  # Skybox1 .. Skybox4
KINDS = ["Ball", "Pumpkin", "Wood", "Car", "Crystal", "Bulb", "Cement", "Gift"]

# The sun of each sky: colour, intensity, shadow strength.
LIGHTS = {
    "Day": ([1.0, 0.96, 0.88, 1.0], 1.05, 0.7),
    "Sunset": ([1.0, 0.72, 0.48, 1.0], 0.95, 0.65),
    "Overcast": ([0.86, 0.89, 0.93, 1.0], 0.75, 0.35),
    # A full moon: enough to read the ground and the furniture by, the lamps and lit windows doing the rest.
    "Night": ([0.66, 0.76, 1.0, 1.0], 0.85, 0.55),
}

# The levels, map by map: (environment 1-5, sky 1-4, toy kind, spawn points, pickup points).
# Map 0 is the baby side: its spawn points are the player and the extra babies, its pickup points the
# toys to carry home; the time, prize, destroy target and objective text come from
# assets/data/LevelObjectives.json. Maps 1-4 are the human side: spawn 0 is the hunter, the others
# the goats to catch.
LEVELS = {
    0: [(1, 1, "Ball", 4, 2), (1, 1, "Pumpkin", 4, 2), (2, 1, "Wood", 4, 3), (2, 2, "Car", 3, 3),
        (3, 2, "Crystal", 3, 4), (3, 2, "Bulb", 3, 4), (4, 3, "Cement", 3, 5), (4, 3, "Gift", 2, 5),
        (5, 4, "Ball", 2, 6), (5, 4, "Pumpkin", 2, 6)],
    1: [(2, 1, None, 3, 0), (2, 1, None, 3, 0), (3, 1, None, 4, 0), (3, 2, None, 4, 0), (4, 2, None, 5, 0),
        (4, 2, None, 5, 0), (5, 3, None, 6, 0), (5, 3, None, 6, 0), (1, 4, None, 7, 0), (1, 4, None, 7, 0)],
    2: [(3, 1, None, 4, 0), (3, 1, None, 4, 0), (4, 1, None, 5, 0), (4, 2, None, 5, 0), (5, 2, None, 6, 0),
        (5, 2, None, 6, 0), (1, 3, None, 7, 0), (1, 3, None, 7, 0), (2, 4, None, 8, 0), (2, 4, None, 8, 0)],
    3: [(4, 1, None, 5, 0), (4, 1, None, 5, 0), (5, 1, None, 6, 0), (5, 2, None, 6, 0), (1, 2, None, 7, 0),
        (1, 2, None, 7, 0), (2, 3, None, 8, 0), (2, 3, None, 8, 0), (3, 4, None, 9, 0), (3, 4, None, 9, 0)],
    4: [(5, 1, None, 6, 0), (5, 1, None, 6, 0), (1, 1, None, 7, 0), (1, 2, None, 7, 0), (2, 2, None, 8, 0),
        (2, 2, None, 8, 0), (3, 3, None, 9, 0), (3, 3, None, 9, 0), (4, 4, None, 10, 0), (5, 2, None, 1, 0)],
}
# Levels played as a brawl in the playground's ring (tools/places/brawl.py), by (map, level index):
# their one spawn point is the side's character, which the brawl puts away for its fighter.
BRAWL_LEVELS = {(4, 9)}

# Baby-side levels (map 0, by level number) where the place's guard dog roams: from the second level
# of the house and of the farm on, never the first lesson.
GUARDED = {0: [4, 6]}
DOG_START_DISTANCE = 14.0  # metres from the player's spawn: it starts out of the way
DOG_SQUARE = 10.0  # it wanders round the middle: points drawn within this of the origin on each axis

# A bot or a new player, walking round things at about 5 m/s, must finish a baby-side level with a
# good part of the clock left: toys fetched one by one from the start, then the nearest props.
WALK_SPEED = 5.0
DETOUR = 1.4  # paths round furniture are longer than straight lines
SMASH_SECONDS = 1.2
MAX_SHARE_OF_CLOCK = 0.8

CLEARANCE = 0.8  # metres from a spawn or pickup point to the nearest solid
INTRO_SIZE = 14.0
HUMAN_START_DISTANCE = 14.0  # the humans chase from 12 m: none may see the player at its spawn
INTRO_KEEP_OUT = 10.0  # the humans start this far from the intro's centre, clear of its trigger

# What the baby side finds on its way (coins, speed balls, health packs, hand-held items) and the solid
# props that stand in a place (crates, cars).
COIN_SPACING = 1.6  # metres between the coins of a trail
PICKUP_CLEARANCE = 0.6  # metres from one of those pickups to the nearest solid: on the mesh, never in a wall
PICKUP_SPACING = 1.2  # metres between two of them
SPAWN_ROOM = 1.2  # none this near a baby spawn: nothing is taken at the start
HOME_ROOM = 2.6  # none inside the home point's square (4 m across)
HAZARD_ROOM = 5.0  # none this near the alligator
SOLID_GAP = 1.5  # metres of walking room round a crate or a car: no slot too narrow to pass beside one
SOLID_POINT_ROOM = 1.5  # from a crate or a car to a spawn, pickup or human start and to the pickups above
LIE_HEIGHT = 0.14  # a hand-held item lies on its side, resting on its widest part


# ---- the place -----------------------------------------------------------------------------------


def render_settings(place):
    fog_start, fog_end = place["fog"]
    return {"type": "RenderSettings", "fields": {"fogStart": fog_start, "fogEnd": fog_end, "skybox": "Day"}}


def place_template(index, module):
    p = module.PLACE
    children = module.build()
    children.append(obj("Props", children=prop_instances(p)))
    children += solid_props(p)
    # Indoors a human notices the baby from nearer: rooms are small and walls hide it.
    sight = p.get("human_sight")
    extra = {"overrides": {"": {"GrimanceMovement": {"detectionRadius": sight}}}} if sight else {}
    humans = [instance(f"templates/humans/{HUMANS[i]}.json", f"Human{i + 1}", x, z, rot=r, **extra)
              for i, (x, z, r) in enumerate(p["humans"])]
    children.append(obj("Humans", children=humans))
    ix, iz, irot = p["intro"]
    children.append(obj("Intro", [ix, 0, iz], [0, irot, 0],
                        children=[instance(f"templates/cutscenes/{INTROS[index]}.json", INTROS[index], 0, 0)]))
    children.append(looks.lamp_objects(p["name"]))
    root = obj(p["name"], components=[render_settings(p), looks.grade_component(p["name"]),
                                      {"type": "NavMeshSurface", "fields": {}}],
               children=children)
    return {"objects": [root]}


def prop_instances(p):
    props = []
    count = {}
    for kind, x, z in p["props"]:
        count[kind] = count.get(kind, 0) + 1
        props.append(instance(f"templates/props/{kind}.json", f"{kind}{count[kind]}", x, z,
                              rot=(x * 37 + z * 11) % 90))
    return props


def solid_props(p):
    """The crates (they burst when the player runs into them) and, outdoors, the cars (they blow up):
    solid, so the navigation mesh goes round them."""
    groups = []
    for group, template, prefix, key in (("Crates", "Crate", "Crate", "crates"), ("Cars", "Car", "ParkedCar", "cars")):
        items = [instance(f"templates/props/{template}.json", f"{prefix}{i + 1}", x, z, rot=rot)
                 for i, (x, z, rot) in enumerate(p.get(key, []))]
        if items:
            groups.append(obj(group, children=items))
    return groups


# ---- the level templates -------------------------------------------------------------------------


def level_light(place):
    pitch, yaw = place["sun"]
    color, intensity, strength = LIGHTS["Day"]
    return obj("LevelLight", rotation=[pitch, yaw, 0], components=[
        {"type": "Light", "fields": {"color": color, "intensity": intensity, "shadowStrength": strength}}])


def points(group, prefix, pts):
    children = []
    for i, pt in enumerate(pts):
        x, z = pt[0], pt[1]
        rot = pt[2] if len(pt) > 2 else 0
        children.append(obj(f"{prefix}{i}", [x, 0, z], [0, rot, 0]))
    return obj(group, children=children)


def level_template(place, side, used, guarded=False):
    """`used` is how many spawn and pickup points the place's levels of this side take at most. The
    baby side keeps all its spawn points (the player and up to six extra babies). A guarded level
    holds the place's guard dog too."""
    n_spawns, n_pickups = used
    spawns = place["baby_spawns"] if side == "Baby" else place["human_spawns"][:n_spawns]
    fields = {
        "_levelObjectives": "data/LevelObjectives.json",
        "SpawnPos": [f"Level/SpawnPos/Spawn{i}" for i in range(len(spawns))],
        "PickupPos": [],
        "_skyboxes": SKIES,
        "Mode": "_1v1",
        "BreakableItems": 0,
        "totaltime": 120.0,
        "LevelPrize": 100,
    }
    children = []
    if side == "Baby":
        pickups = by_distance(place)[:n_pickups]
        fields["PickupPos"] = [f"Level/PickupPos/Pickup{i}" for i in range(len(pickups))]
        fields["HomeTrigger"] = "Level/HomeTrigger"
        fields["BreakableItems"] = 5
        fields["CollectTextObj"] = "Carry every toy home and smash things."
        hx, hz = place["home"]
        children.append(instance("templates/props/HomePoint.json", "HomeTrigger", hx, hz))
    else:
        fields["CollectTextObj"] = "Catch every goat."
    children.append(points("SpawnPos", "Spawn", spawns))
    if side == "Baby":
        children.append(points("PickupPos", "Pickup", pickups))
        children += baby_pickups(place)
    children.append(level_light(place))
    if guarded:
        x, z, rot = place["guard_dog"]
        children.append(instance("templates/enemies/GuardDog.json", "GuardDog", x, z, rot=rot))
    level = obj("Level", active=False, components=[{"type": "LvlManager", "fields": fields}], children=children)
    return {"objects": [level]}


def trail(corners, spacing=COIN_SPACING):
    """Points every `spacing` metres along a polyline, from its first corner on."""
    out = [tuple(corners[0])]
    left = spacing
    for (x0, z0), (x1, z1) in zip(corners, corners[1:]):
        length = math.hypot(x1 - x0, z1 - z0)
        at = left
        while at <= length + 1e-6:
            out.append((round(x0 + (x1 - x0) * at / length, 2), round(z0 + (z1 - z0) * at / length, 2)))
            at += spacing
        left = at - length
    return out


def coins_of(place):
    return [pt for corners in place.get("coin_trails", []) for pt in trail(corners)]


def baby_pickups(place):
    """The coins laid in trails along the ways the baby runs, the speed balls, the health packs and the
    hand-held items of a place's baby-side levels."""
    groups = []
    coins = [instance("templates/props/Coin.json", f"Coin{i}", x, z) for i, (x, z) in enumerate(coins_of(place))]
    balls = [instance("templates/props/SpeedBall.json", f"SpeedBall{i}", x, z)
             for i, (x, z) in enumerate(place.get("speed_balls", []))]
    packs = [instance("templates/props/Health.json", f"Health{i}", x, z, rot=rot)
             for i, (x, z, rot) in enumerate(place.get("health", []))]
    # Lying on its side; in the hand it takes the hand's pose.
    items = [instance(f"templates/props/{kind}.json", kind, x, z, y=LIE_HEIGHT, rotation=[0, rot, 90])
             for kind, x, z, rot in place.get("collectibles", [])]
    for name, children in (("Coins", coins), ("SpeedBalls", balls), ("HealthPacks", packs), ("Collectibles", items)):
        if children:
            groups.append(obj(name, children=children))
    return groups


# ---- the gameplay scene's level objects ----------------------------------------------------------


def by_distance(place):
    """The pickup points from the nearest to the home point to the farthest: PickupPos/Pickup0 is the
    nearest of the place's level template."""
    hx, hz = place["home"]
    return sorted(place["pickups"], key=lambda p: math.hypot(p[0] - hx, p[1] - hz))


def pickups_of(level_index):
    """Indices into by_distance(place) of the pickup points of map 0's level `level_index`: the
    levels sharing a place deal the points out in turn, nearest first, so each gets toys near home
    and toys far from it."""
    env = LEVELS[0][level_index][0]
    sharing = [k for k, e in enumerate(LEVELS[0]) if e[0] == env]
    turn = sharing.index(level_index)
    dealt = list(range(sum(LEVELS[0][k][4] for k in sharing)))
    return dealt[turn::len(sharing)][:LEVELS[0][level_index][4]]


def points_used(env, side):
    """How many spawn points the place's levels of a side take at most, and how many pickup points
    its baby-side levels take together (each level of a place gets its own toys)."""
    maps = [0] if side == "Baby" else [1, 2, 3, 4]
    entries = [e for m in maps for k, e in enumerate(LEVELS[m]) if e[0] == env and (m, k) not in BRAWL_LEVELS]
    return max([e[3] for e in entries], default=1), sum(e[4] for e in entries)


def level_object(map_index, level_index, entry):
    env, sky, kind, n_spawn, n_pickup = entry
    place = PLACES[env - 1].PLACE
    side = "Baby" if map_index == 0 else "Human"
    path = f"Modes/Map{map_index}/Level{level_index + 1}"
    fields = {
        "SelectEnviornment": f"Enviornment{env}",
        "SelectSkybox": f"Skybox{sky}",
        "_enviornments": [f"Enviornments/Enviornment{k}" for k in range(1, 6)],
        "SpawnPos": [f"{path}/SpawnPos/Spawn{i}" for i in range(n_spawn)],
    }
    if side == "Baby":
        # A second level in the same place sends the toys farther from home.
        chosen = pickups_of(level_index)
        fields["collectableType"] = kind
        fields["PickupPos"] = [f"{path}/PickupPos/Pickup{i}" for i in chosen]
        fields["TotalCans"] = [{"cT": k, "Collectible": f"Toys/{k}"} for k in KINDS]
    color, intensity, strength = LIGHTS[SKIES[sky - 1]]
    overrides = {"": {"LvlManager": fields},
                 "LevelLight": {"Light": {"color": color, "intensity": intensity, "shadowStrength": strength}}}
    guard = "Guarded" if level_index + 1 in GUARDED.get(map_index, []) else ""
    kind_of_level = "Brawl" if (map_index, level_index) in BRAWL_LEVELS else side + guard
    return {"template": f"templates/levels/{place['name']}{kind_of_level}.json", "name": f"Level{level_index + 1}",
            "overrides": overrides}


def environments_object():
    envs = []
    for i, module in enumerate(PLACES):
        name = module.PLACE["name"]
        envs.append(obj(f"Enviornment{i + 1}", active=False,
                        children=[{"template": f"templates/environments/{name}.json", "name": "Place"}]))
    return obj("Enviornments", children=envs)


def patch_gameplay(path):
    with open(path) as f:
        scene = json.load(f)
    roots = scene["objects"]
    for i, o in enumerate(roots):
        if o.get("name") == "Enviornments":
            roots[i] = environments_object()
        if o.get("name") == "Modes":
            for mode in o["children"]:
                m = int(mode["name"][3:])
                levels = {f"Level{k + 1}": level_object(m, k, e) for k, e in enumerate(LEVELS[m])}
                mode["children"] = [levels.get(c.get("name"), c) for c in mode["children"]]
    with open(path, "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")


# ---- checks --------------------------------------------------------------------------------------


_templates = {}


def template_root(rel):
    """The root object of a template file (read once)."""
    if rel not in _templates:
        with open(os.path.join(ROOT, "assets", rel)) as f:
            _templates[rel] = json.load(f)["objects"][0]
    return _templates[rel]


def as_object(o):
    """An instance seen as the object it makes: the template's root where the instance sets nothing."""
    if "template" not in o:
        return o
    made = dict(template_root(o["template"]))
    for key in ("name", "position", "rotation", "scale"):
        if key in o:
            made[key] = o[key]
    return made


HEAD_ROOM = 2.0  # metres: a collider whose bottom is higher than this is overhead, not in the way


def footprints(objects, ox=0.0, oz=0.0, oyaw=0.0, out=None, oy=0.0):
    """Ground rectangles (name, centre, half sizes, yaw) of every solid box collider within head height,
    templates included, in place space."""
    out = [] if out is None else out
    for o in map(as_object, objects):
        px, py, pz = o.get("position", [0, 0, 0])
        yaw = o.get("rotation", [0, 0, 0])[1]
        c, s = math.cos(math.radians(oyaw)), math.sin(math.radians(oyaw))
        # Yaw turns +x towards -z (a left-handed turn seen from above).
        wx, wz = ox + px * c + pz * s, oz - px * s + pz * c
        wy = oy + py
        scale = o.get("scale", [1, 1, 1])
        for comp in o.get("components", []):
            fields = comp.get("fields", {})
            if comp["type"] != "BoxCollider" or o.get("tag") == "Ground" or fields.get("isTrigger"):
                continue
            size = fields.get("size", [1, 1, 1])
            cx, cy, cz = fields.get("center", [0, 0, 0])
            if wy + (cy - size[1] / 2.0) * scale[1] > HEAD_ROOM:
                continue
            # A collider's centre is in the object's own axes.
            rx, rz = cx * scale[0], cz * scale[2]
            cc, ss = math.cos(math.radians(oyaw + yaw)), math.sin(math.radians(oyaw + yaw))
            out.append((o["name"], wx + rx * cc + rz * ss, wz - rx * ss + rz * cc,
                        size[0] * scale[0] / 2.0, size[2] * scale[2] / 2.0, oyaw + yaw))
        footprints(o.get("children", []), wx, wz, oyaw + yaw, out, wy)
    return out


def distance_to_rect(x, z, rect):
    _, cx, cz, hx, hz, yaw = rect
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    dx, dz = x - cx, z - cz
    lx, lz = dx * c - dz * s, dx * s + dz * c
    ex, ez = max(abs(lx) - hx, 0.0), max(abs(lz) - hz, 0.0)
    return math.hypot(ex, ez)


def rect_outline(rect, step=0.1):
    _, cx, cz, hx, hz, yaw = rect
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    out = []
    for lx, lz in ([(hx * (2 * i / n - 1), hz * e) for n in [max(1, int(2 * hx / step))] for i in range(n + 1)
                    for e in (-1, 1)] +
                   [(hx * e, hz * (2 * i / n - 1)) for n in [max(1, int(2 * hz / step))] for i in range(n + 1)
                    for e in (-1, 1)]):
        out.append((cx + lx * c + lz * s, cz - lx * s + lz * c))
    return out


def rect_gap(a, b):
    """Metres between two ground rectangles (0 where they meet), to within the outline's step."""
    return min(min(distance_to_rect(x, z, b) for x, z in rect_outline(a)),
               min(distance_to_rect(x, z, a) for x, z in rect_outline(b)))


def baby_pickup_points(p):
    """Every coin, speed ball, health pack and hand-held item of a place's baby-side levels."""
    return ([(f"coin {i}", x, z) for i, (x, z) in enumerate(coins_of(p))] +
            [(f"speed ball {i}", x, z) for i, (x, z) in enumerate(p.get("speed_balls", []))] +
            [(f"health pack {i}", x, z) for i, (x, z, _) in enumerate(p.get("health", []))] +
            [(kind, x, z) for kind, x, z, _ in p.get("collectibles", [])])


def check_place(module):
    p = module.PLACE
    problems = []
    standing = [o for g in solid_props(p) for o in g["children"]]
    rects = footprints(module.build()) + footprints(standing)
    prop_rects = footprints(prop_instances(p))
    w, d = p["size"]

    def clear(label, x, z, margin, against=rects):
        if abs(x) > w / 2.0 - margin or abs(z) > d / 2.0 - margin:
            problems.append(f"{p['name']}: {label} at ({x}, {z}) is off the floor")
        for r in against:
            gap = distance_to_rect(x, z, r)
            if gap < margin:
                problems.append(f"{p['name']}: {label} at ({x}, {z}) is {gap:.2f} m from {r[0]}")

    for i, pt in enumerate(p["baby_spawns"]):
        clear(f"baby spawn {i}", pt[0], pt[1], CLEARANCE)
    for i, pt in enumerate(p["human_spawns"]):
        clear(f"human-side spawn {i}", pt[0], pt[1], CLEARANCE)
    for i, pt in enumerate(p["pickups"]):
        clear(f"pickup {i}", pt[0], pt[1], CLEARANCE)
    clear("home point", *p["home"], 2.2)
    for kind, x, z in p["props"]:
        clear(f"{kind} prop", x, z, 0.6)
    sx, sz = p["baby_spawns"][0][:2]
    for i, (x, z, _) in enumerate(p["humans"]):
        clear(f"human {i + 1}", x, z, 1.0)
        if math.hypot(x - sx, z - sz) < HUMAN_START_DISTANCE:
            problems.append(f"{p['name']}: human {i + 1} starts {math.hypot(x - sx, z - sz):.1f} m from the player")
    ix, iz, _ = p["intro"]
    for i, (x, z, _) in enumerate(p["humans"]):
        if math.hypot(x - ix, z - iz) < INTRO_KEEP_OUT:
            problems.append(f"{p['name']}: human {i + 1} starts in the intro's way")
    half = INTRO_SIZE / 2.0
    for r in rects:
        # The intro square is kept axis-aligned in the layouts; a solid may touch its edge.
        _, cx, cz, hx, hz, yaw = r
        ext = max(hx, hz) if abs(yaw) % 90 > 1 else (hx if abs(yaw) % 180 < 1 else hz)
        ezt = max(hx, hz) if abs(yaw) % 90 > 1 else (hz if abs(yaw) % 180 < 1 else hx)
        if abs(cx - ix) < half + ext - 0.05 and abs(cz - iz) < half + ezt - 0.05:
            problems.append(f"{p['name']}: {r[0]} stands in the intro's clear square")
    if abs(ix) > w / 2.0 - half or abs(iz) > d / 2.0 - half:
        problems.append(f"{p['name']}: the intro's square leaves the floor")
    if "guard_dog" in p:
        dx, dz, _ = p["guard_dog"]
        clear("guard dog", dx, dz, 1.0)
        if math.hypot(dx - sx, dz - sz) < DOG_START_DISTANCE:
            problems.append(f"{p['name']}: the guard dog starts {math.hypot(dx - sx, dz - sz):.1f} m from the player")
        if max(abs(dx), abs(dz)) > DOG_SQUARE:
            problems.append(f"{p['name']}: the guard dog starts outside the middle it wanders")
    problems += check_baby_pickups(p, rects + prop_rects, clear)
    problems += check_standing_props(p, standing, footprints(module.build()), prop_rects)
    return problems


def check_baby_pickups(p, solids, clear):
    """Coins, speed balls, health packs and hand-held items: on open floor, apart, and where the player
    meets them on the way rather than at the start, in the home point, the intro or a hazard."""
    problems = []
    found = baby_pickup_points(p)
    hx, hz = p["home"]
    ix, iz, _ = p["intro"]
    half = INTRO_SIZE / 2.0 + 0.5
    hazards = [p["alligator"][:2]] if "alligator" in p else []
    for label, x, z in found:
        clear(label, x, z, PICKUP_CLEARANCE, solids)
        where = f"{p['name']}: {label} at ({x}, {z})"
        if any(math.hypot(x - s[0], z - s[1]) < SPAWN_ROOM for s in p["baby_spawns"]):
            problems.append(f"{where} is on a baby spawn")
        if max(abs(x - hx), abs(z - hz)) < HOME_ROOM:
            problems.append(f"{where} is in the home point")
        if abs(x - ix) < half and abs(z - iz) < half:
            problems.append(f"{where} is in the intro's square")
        if any(math.hypot(x - a, z - b) < HAZARD_ROOM for a, b in hazards):
            problems.append(f"{where} is by the alligator")
        if "tiles" in p and max(abs(x - p["tiles"][0]), abs(z - p["tiles"][1])) < 5.0:
            problems.append(f"{where} is on the dropping tiles")
    for i, (la, xa, za) in enumerate(found):
        for lb, xb, zb in found[i + 1:]:
            if math.hypot(xa - xb, za - zb) < PICKUP_SPACING:
                problems.append(f"{p['name']}: {la} at ({xa}, {za}) and {lb} at ({xb}, {zb}) overlap")
    return problems


def check_standing_props(p, standing, solids, prop_rects):
    """Crates and cars: walking room all round them, clear of every point the players and the humans
    start at or go to, of the home point and of the smashable props."""
    problems = []
    w, d = p["size"]
    points = ([(f"baby spawn {i}", s[0], s[1]) for i, s in enumerate(p["baby_spawns"])] +
              [(f"human-side spawn {i}", s[0], s[1]) for i, s in enumerate(p["human_spawns"])] +
              [(f"pickup {i}", s[0], s[1]) for i, s in enumerate(p["pickups"])] +
              [(f"human {i + 1}", s[0], s[1]) for i, s in enumerate(p["humans"])] + baby_pickup_points(p))
    rects = {o["name"]: footprints([o]) for o in standing}
    for name, own in rects.items():
        where = f"{p['name']}: {name}"
        outline = [pt for r in own for pt in rect_outline(r, 0.5)]
        if any(abs(x) > w / 2.0 - SOLID_GAP or abs(z) > d / 2.0 - SOLID_GAP for x, z in outline):
            problems.append(f"{where} stands too near the edge of the floor")
        others = solids + [r for n, rs in rects.items() if n != name for r in rs]
        for room, against, what in ((SOLID_GAP, others, ""), (1.0, prop_rects, "the prop ")):
            gaps = {}
            for o in against:
                gaps[o[0]] = min([gaps.get(o[0], 1e9)] + [rect_gap(r, o) for r in own])
            problems += [f"{where} leaves {g:.2f} m beside {what}{n}" for n, g in gaps.items() if g < room]
        for label, x, z in points:
            gap = min(distance_to_rect(x, z, r) for r in own)
            if gap < SOLID_POINT_ROOM:
                problems.append(f"{where} stands {gap:.2f} m from {label}")
        if min(distance_to_rect(*p["home"], r) for r in own) < 2.0 + SOLID_GAP:
            problems.append(f"{where} stands in the way of the home point")
    return problems


def baby_level_estimate(place, toys, breakable):
    """Seconds to carry `toys` home from the player's start and smash the `breakable` props nearest
    to one another, starting from the home point."""
    pos, home = place["baby_spawns"][0][:2], place["home"]
    walk = 0.0
    for t in toys:
        walk += math.dist(pos, t) + math.dist(t, home)
        pos = home
    props = [(x, z) for _, x, z in place["props"]]
    for _ in range(min(breakable, len(props))):
        nearest = min(props, key=lambda q: math.dist(pos, q))
        walk += math.dist(pos, nearest)
        pos = nearest
        props.remove(nearest)
    return walk * DETOUR / WALK_SPEED + breakable * SMASH_SECONDS


def home_spots():
    home = template_root("templates/props/HomePoint.json")
    return next(c["fields"]["Points"] for c in home["components"] if c["type"] == "HomeTrigger")


def check_baby_levels():
    problems = []
    with open(os.path.join(ROOT, "assets/data/LevelObjectives.json")) as f:
        objectives = {(o["Map"], o["LevelNumber"]): o for o in json.load(f)["LevelsObjects"]}
    for k, (env, _, _, _, n) in enumerate(LEVELS[0]):
        place = PLACES[env - 1].PLACE
        o = objectives.get((0, k + 1))
        if not o:
            problems.append(f"map 0 level {k + 1}: no entry in LevelObjectives.json")
            continue
        if o["BreakableItems"] > len(place["props"]):
            problems.append(f"map 0 level {k + 1}: {o['BreakableItems']} props to smash, {place['name']} has "
                            f"{len(place['props'])}")
        # Each toy delivered and each hand-held item carried home takes one of the home point's spots.
        spots = len(home_spots())
        if n + len(place.get("collectibles", [])) > spots:
            problems.append(f"map 0 level {k + 1}: {n} toys and {len(place.get('collectibles', []))} hand-held "
                            f"items for the home point's {spots} spots")
        order = by_distance(place)
        seconds = baby_level_estimate(place, [order[i] for i in pickups_of(k)], o["BreakableItems"])
        if seconds > MAX_SHARE_OF_CLOCK * o["totaltime"]:
            problems.append(f"map 0 level {k + 1}: about {seconds:.0f} s of walking for {o['totaltime']:.0f} s")
    return problems


def main():
    problems = check_baby_levels()
    for module in PLACES:
        problems += check_place(module)
    for m, levels in LEVELS.items():
        for k, (env, _, kind, n_spawn, n_pickup) in enumerate(levels):
            place = PLACES[env - 1].PLACE
            spawns = place["baby_spawns"] if m == 0 else place["human_spawns"]
            if n_spawn > len(spawns):
                problems.append(f"map {m} level {k + 1}: {n_spawn} spawn points, {place['name']} has {len(spawns)}")
            if (m == 0) != (kind is not None):
                problems.append(f"map {m} level {k + 1}: a toy kind belongs to the baby side only")
            if k + 1 in GUARDED.get(m, []) and (m != 0 or "guard_dog" not in place):
                problems.append(f"map {m} level {k + 1}: a guard dog needs a baby-side level in a place with one")
    for m in (0,):
        used = {}
        for k, (env, _, _, _, n) in enumerate(LEVELS[m]):
            used[env] = used.get(env, 0) + n
            if used[env] > len(PLACES[env - 1].PLACE["pickups"]):
                problems.append(f"map {m} level {k + 1}: not enough pickup points in {PLACES[env - 1].PLACE['name']}")
    for line in problems:
        print("problem:", line)
    if "--check" in sys.argv:
        sys.exit(1 if problems else 0)
    if problems:
        sys.exit(1)

    written = []
    for i, module in enumerate(PLACES):
        name = module.PLACE["name"]
        files = {f"assets/templates/environments/{name}.json": place_template(i, module),
                 f"assets/templates/levels/{name}Baby.json": level_template(module.PLACE, "Baby", points_used(i + 1, "Baby")),
                 f"assets/templates/levels/{name}Human.json": level_template(module.PLACE, "Human", points_used(i + 1, "Human"))}
        if "guard_dog" in module.PLACE:
            files[f"assets/templates/levels/{name}BabyGuarded.json"] = level_template(
                module.PLACE, "Baby", points_used(i + 1, "Baby"), guarded=True)
        if module is playground:
            files[f"assets/templates/levels/{name}Brawl.json"] = brawl.level_template(level_light(module.PLACE))
        for rel, doc in files.items():
            with open(os.path.join(ROOT, rel), "w") as f:
                json.dump(doc, f)
            written.append(rel)
    for rel, doc in brawl.templates().items():
        os.makedirs(os.path.dirname(os.path.join(ROOT, "assets", rel)), exist_ok=True)
        with open(os.path.join(ROOT, "assets", rel), "w") as f:
            json.dump(doc, f)
        written.append(os.path.join("assets", rel))
    patch_gameplay(os.path.join(ROOT, "assets/scenes/gameplay.json"))
    written.append("assets/scenes/gameplay.json")
    subprocess.run([os.path.join(ROOT, "scripts/fmt-json")] + [os.path.join(ROOT, w) for w in written], check=True)
    for w in written:
        print("wrote", w)
    write_shapes()
    subprocess.run([sys.executable, os.path.join(HERE, "make_props.py")], check=True)


def write_shapes():
    """tools/props/shapes.json: every generated mesh a template names, places and hand-made props alike,
    so tools/make_props.py builds exactly those."""
    names = set()

    def scan(node):
        if isinstance(node, dict):
            for v in node.values():
                scan(v)
        elif isinstance(node, list):
            for v in node:
                scan(v)
        elif isinstance(node, str) and node.startswith("props/meshes/"):
            names.add(node)
    templates = os.path.join(ROOT, "assets", "templates")
    for folder, _, files in sorted(os.walk(templates)):
        for f in sorted(files):
            if f.endswith(".json"):
                with open(os.path.join(folder, f)) as fh:
                    scan(json.load(fh))
    with open(os.path.join(HERE, "props", "shapes.json"), "w") as f:
        json.dump({"_about": "Written by tools/build_places.py: the generated meshes the templates name.",
                   "meshes": sorted(names)}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
