"""The beach: a wide bay of sand with the sea along the north, palms, parasols and towels, a row of
beach huts at the back, a lifeguard tower, a volleyball net, a kiosk and rocks. The alligator lies at
the water's edge in the rocky north-east corner, away from every toy and spawn point; a helicopter
hovers over the bay."""

import math

from kit import *

SAND = rgba(0.93, 0.84, 0.62)
WET = rgba(0.8, 0.7, 0.5)
SEA = rgba(0.2, 0.55, 0.8)
TRUNK = rgba(0.6, 0.45, 0.3)
PALM = rgba(0.3, 0.62, 0.28)
ROCK = rgba(0.52, 0.5, 0.48)
SHORE_Z = 21.0  # where the sand meets the sea

PLACE = {
    "name": "Beach",
    "home": (8.0, -8.0),
    "baby_spawns": [(3.0, -13.0, 20), (1.5, -14.5, 20), (4.5, -14.5, 20), (1.0, -11.5, 60), (5.0, -11.5, -20),
                    (3.0, -16.0, 0), (-0.5, -13.0, 90)],
    "human_spawns": [(3.0, -13.0, 20), (-12.0, 10.0, 180), (18.0, 2.0, -90), (-25.0, -10.0, 90), (6.0, 12.0, 160),
                     (25.0, -15.0, -60), (-28.0, 14.0, 120), (-5.0, -22.0, 0), (14.0, 15.0, 200),
                     (-18.0, -20.0, 45), (28.0, 4.0, -90)],
    "pickups": [(14.0, -2.0), (0.0, 0.0), (18.0, -20.0), (-8.0, 10.0), (22.0, 10.0), (-22.0, -4.0), (-4.0, 16.0),
                (-20.0, 12.0), (22.0, -20.0), (-14.0, 16.0), (-22.0, -20.0), (6.0, 18.0)],
    # Open ground, but with huts, palms and play towers to hide behind: a human notices the baby from 10 m.
    "human_sight": 10.0,
    "humans": [(-20.0, 10.0, 90), (22.0, -22.0, -45), (18.0, 8.0, -90), (-26.0, -22.0, 45)],
    "intro": (-12.0, -6.0, 0),
    "props": [("Bin", -2.0, -22.0), ("Bench", 10.0, -23.0), ("Vase", 16.0, 4.0), ("Bin", 24.0, -8.0),
              ("Bench", -2.0, -4.0), ("Vase", -4.0, 6.0), ("Bin", 12.0, 14.0), ("Bench", -24.0, 18.0),
              ("Vase", 14.0, -12.0), ("Bin", 2.0, -20.0), ("Vase", 4.0, 8.0), ("Bench", 20.0, -12.0),
              ("Bin", -14.0, 14.0), ("Vase", 30.0, 8.0), ("Bench", 0.0, -27.0), ("Vase", -9.0, 18.5)],
    # Baby side: coins from home up the bay to the lifeguard tower, east past the court and along the
    # boardwalk, and from the start west behind the intro's sand; speed balls on the long runs, a
    # first-aid kit at the lifeguard tower and a water gun on the wet sand.
    "coin_trails": [[(7.0, -5.0), (4.0, -1.0), (1.0, 3.0), (-2.0, 8.0)],
                    [(10.8, -5.2), (14.0, -3.0), (18.0, 2.0)], [(10.8, -10.8), (14.5, -14.5), (16.0, -20.0)],
                    [(0.0, -15.0), (-8.0, -15.5), (-20.0, -16.0)]],
    "speed_balls": [(19.0, 6.0), (-6.0, 14.0), (-22.0, -12.0)],
    "health": [(-4.0, 9.5, 0)],
    "collectibles": [("Gun", -17.0, 18.0, -40)],
    # A car parked on the sand by the east rocks, off the ways to the toys.
    "cars": [(30.5, -9.0, 0)],
    "alligator": (27.5, 19.2, -100),
    "size": (70.0, 60.0),
    "sun": (40, 155),
    "fog": (60.0, 240.0),
}


def parasol(name, x, z, canopy):
    return piece(name, x, z, 0.2, 0.2, 2.2, [
        part("Pole", "cylinder", [0, 1.1, 0], [0.08, 2.2, 0.08], rgba(0.95, 0.95, 0.95)),
        part("Canopy", "cone", [0, 2.2, 0], [2.6, 0.6, 2.6], canopy)])


def lounger(name, x, z, color, rot=0.0):
    return piece(name, x, z, 0.7, 1.9, 0.5, [
        part("Bed", "box", [0, 0.3, 0.2], [0.7, 0.1, 1.5], color),
        part("Back", "box", [0, 0.5, -0.7], [0.7, 0.1, 0.6], color, rot=(-40, 0, 0)),
        part("Frame", "box", [0, 0.13, 0], [0.6, 0.26, 1.7], rgba(0.9, 0.9, 0.9))], rot=rot)


FOAM = rgba(0.97, 0.98, 0.97)
PLANK = rgba(0.56, 0.42, 0.3)
CASTLE = rgba(0.88, 0.76, 0.5)
GRASS = rgba(0.66, 0.7, 0.36)


def shoreline():
    """The sea's edge: a darker wet band at the water, broken lines of foam on it and surf just out."""
    out = [flat("WetSandDark", 0.0, SHORE_Z - 0.45, 70.0, 0.9, rgba(0.72, 0.62, 0.44), y=0.012, tex="sand")]
    for i, (x, w, dz) in enumerate([(-29.0, 12.0, 0.0), (-16.5, 9.0, -0.35), (-5.0, 11.0, 0.1), (6.5, 8.0, -0.25),
                                    (16.0, 7.0, 0.05)]):
        out.append(flat(f"Foam{i + 1}", x, SHORE_Z - 0.3 + dz, w, 0.35 + 0.1 * (i % 2), FOAM, y=0.024, thick=0.01))
    out.append(part("Surf", "box", [0, -0.19, SHORE_Z + 0.7], [72.0, 0.02, 1.1], FOAM, shadows=False, finish=None))
    out.append(part("SurfFar", "box", [-4, -0.19, SHORE_Z + 3.2], [40.0, 0.02, 0.4], rgba(0.85, 0.93, 0.97),
                    shadows=False, finish=None))
    return out


def starfish(name, x, z, color, rot=0.0):
    arms = [part(f"Arm{k + 1}", "box", [0.09 * math.sin(math.radians(72 * k)), 0.015, 0.09 * math.cos(math.radians(72 * k))],
                 [0.05, 0.03, 0.2], color, rot=(0, 72 * k, 0), shadows=False, finish=None) for k in range(5)]
    return obj(name, [x, 0, z], [0, rot, 0], children=arms)


def shells_and_starfish():
    """Little things washed up on the sand, most of them along the wet band."""
    tints = [rgba(0.98, 0.92, 0.86), rgba(0.96, 0.78, 0.72), rgba(0.9, 0.86, 0.78), rgba(0.95, 0.88, 0.7)]
    spots = [(-7.0, -8.5), (4.8, -9.0), (9.5, -13.5), (-27.0, 19.6), (-21.5, 18.4), (-17.2, 19.9), (-9.5, 19.1), (-6.0, 17.2), (-1.0, 19.7), (3.5, 18.6),
             (9.0, 19.8), (13.5, 18.9), (18.0, 19.4), (-13.0, 9.0), (6.0, -3.0), (-25.5, -6.0), (24.0, -3.0)]
    shells = [part(f"Shell{i + 1}", "cone", [x, 0.02, z], [0.16, 0.05, 0.13], tints[i % 4], rot=(0, i * 47, 0),
                   shadows=False) for i, (x, z) in enumerate(spots)]
    stars = [starfish(f"Starfish{i + 1}", x, z, rgba(*c), rot=i * 31)
             for i, (x, z, c) in enumerate([(-24.0, 19.3, (0.95, 0.5, 0.25)), (-11.0, 18.7, (0.92, 0.35, 0.3)),
                                            (1.5, 19.1, (0.98, 0.62, 0.2)), (11.5, 19.5, (0.85, 0.4, 0.6)),
                                            (-3.0, 1.0, (0.95, 0.5, 0.25))])]
    return [obj("Shells", children=shells), obj("Starfish", children=stars)]


def striped_towel(name, x, z, base, stripe, rot=0.0):
    return obj(name, [x, 0, z], [0, rot, 0], children=[
        flat("Cloth", 0, 0, 1.0, 1.9, base),
        flat("StripeA", 0, -0.5, 1.0, 0.22, stripe, y=0.004, thick=0.02),
        flat("StripeB", 0, 0.5, 1.0, 0.22, stripe, y=0.004, thick=0.02)])


def bucket(name, x, z, color, spade=None):
    parts = [part("Pail", "cylinder", [0, 0.14, 0], [0.26, 0.28, 0.26], color, smooth=0.5),
             part("Sand", "cylinder", [0, 0.29, 0], [0.22, 0.02, 0.22], CASTLE, shadows=False)]
    if spade:
        parts += [part("SpadeHandle", "box", [0.32, 0.03, 0.05], [0.04, 0.04, 0.4], spade, rot=(0, 25, 0), finish=None),
                  part("SpadeBlade", "box", [0.4, 0.02, -0.16], [0.16, 0.02, 0.16], spade, rot=(0, 25, 0), finish=None)]
    return obj(name, [x, 0, z], children=parts)


def small_castle(name, x, z, rot=0.0):
    """A knee-high castle a child has built: walls, four turrets with pointed tops and a keep; looks only."""
    parts = [part("Walls", "box", [0, 0.12, 0], [1.1, 0.24, 1.1], CASTLE, finish=None),
             part("Keep", "cylinder", [0, 0.36, 0], [0.45, 0.3, 0.45], CASTLE),
             part("KeepTop", "cone", [0, 0.62, 0], [0.38, 0.26, 0.38], CASTLE),
             part("Flag", "box", [0.08, 0.85, 0], [0.14, 0.09, 0.01], rgba(0.3, 0.55, 0.95), finish=None)]
    for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
        parts += [part(f"Turret{i + 1}", "cylinder", [sx * 0.55, 0.2, sz * 0.55], [0.3, 0.4, 0.3], CASTLE),
                  part(f"TurretTop{i + 1}", "cone", [sx * 0.55, 0.48, sz * 0.55], [0.3, 0.18, 0.3], CASTLE)]
    # A moat dug round it.
    parts.append(flat("Moat", 0, 0, 1.9, 1.9, rgba(0.74, 0.63, 0.42)))
    return obj(name, [x, 0, z], [0, rot, 0], children=parts)


def pier(x, z0, length, width=2.4):
    """A wooden jetty from the sand out over the water, on posts; out of reach past the waterline, so
    looks only."""
    parts = [part("Deck", "box", [0, 0.05, length / 2.0], [width, 0.1, length], PLANK, tex="planks")]
    posts = int(length / 3.0) + 1
    for i in range(posts):
        pz = 0.4 + (length - 0.8) * i / (posts - 1)
        for sx in (-1, 1):
            parts.append(part(f"Post{i + 1}{'LR'[sx > 0]}", "box", [sx * (width / 2.0 - 0.05), -0.2, pz],
                              [0.16, 0.6, 0.16], rgba(0.4, 0.3, 0.2), finish=None))
    for sx in (-1, 1):
        # A rail on its outer part and a bollard at its end, where the boats tie up.
        parts.append(part(f"Rail{'LR'[sx > 0]}", "box", [sx * (width / 2.0 - 0.05), 0.55, length * 0.65],
                          [0.08, 0.08, length * 0.7], PLANK, finish=None))
        for k in range(3):
            parts.append(part(f"RailPost{'LR'[sx > 0]}{k + 1}", "box",
                              [sx * (width / 2.0 - 0.05), 0.3, length * (0.3 + 0.35 * k)], [0.08, 0.5, 0.08], PLANK,
                              finish=None))
    parts.append(part("Bollard", "cylinder", [0.7, 0.22, length - 0.4], [0.2, 0.25, 0.2], rgba(0.3, 0.3, 0.32)))
    return obj("Pier", [x, 0, z0], children=parts)


def rowing_boat(name, x, z, rot, hull, y=-0.2):
    """A small boat floating at the waterline: hull, pointed bow, the dark inside, two seats and oars."""
    inside = rgba(0.42, 0.3, 0.2)
    parts = [part("Hull", "box", [0, 0.12, -0.2], [1.2, 0.42, 2.6], hull, finish=None),
             part("Bow", "box", [0, 0.12, 1.05], [0.86, 0.42, 0.86], hull, rot=(0, 45, 0), finish=None),
             part("Inside", "box", [0, 0.335, -0.1], [1.04, 0.02, 2.5], inside, finish=None, shadows=False),
             part("Gunwale", "box", [0, 0.34, -0.2], [1.26, 0.04, 2.64], rgba(0.95, 0.95, 0.92), finish=None),
             part("Seat1", "box", [0, 0.38, -0.8], [1.1, 0.05, 0.28], PLANK, finish=None),
             part("Seat2", "box", [0, 0.38, 0.3], [1.1, 0.05, 0.28], PLANK, finish=None),
             part("OarL", "box", [-0.75, 0.36, -0.2], [0.06, 0.04, 2.2], PLANK, rot=(0, 12, 0), finish=None),
             part("OarR", "box", [0.75, 0.36, -0.2], [0.06, 0.04, 2.2], PLANK, rot=(0, -12, 0), finish=None)]
    return obj(name, [x, y, z], [0, rot, 0], children=parts)


def dune_grass(name, x, z, size=1.0):
    """A tuft of marram grass: a few thin blades leaning out."""
    blades = []
    for k in range(4):
        yaw = k * 97 + x * 13
        lean = 14 + (k % 2) * 10
        h = (0.55 + 0.15 * (k % 3)) * size
        blades.append(part(f"Blade{k + 1}", "box", [0, h / 2.0 * 0.95, 0], [0.05, h, 0.12], GRASS if k % 2 else
                           rgba(0.78, 0.74, 0.44), rot=(lean, yaw, 0), finish=None))
    return obj(name, [x, 0, z], children=blades)


def beach_life():
    """Everything that makes the bay read as a beach day: towels, castles, buckets, the jetty and its
    boats, grass on the dunes, the court's lines and ball, pebbles by the rocks. All of it looks only."""
    out = shoreline() + shells_and_starfish()
    towels = [(-14.5, 6.0, 10, (0.95, 0.85, 0.3), (0.95, 0.35, 0.3)), (-12.3, 6.3, -6, (0.3, 0.6, 0.95), FOAM[:3]),
              (24.5, -14.5, 30, (0.4, 0.8, 0.55), FOAM[:3]), (-27.5, 1.0, -20, (0.95, 0.5, 0.75), (0.98, 0.9, 0.4)),
              (1.5, 13.5, 5, (0.95, 0.45, 0.3), (0.98, 0.95, 0.85)),
              # By the start, so the first view of the bay already has people's things in it.
              (-5.5, -10.5, 15, (0.3, 0.75, 0.85), (0.98, 0.95, 0.85)), (-3.4, -10.8, -8, (0.98, 0.8, 0.3), (0.9, 0.35, 0.3)),
              (12.5, -7.5, 35, (0.85, 0.45, 0.8), FOAM[:3])]
    out.append(obj("Towels", children=[striped_towel(f"StripedTowel{i + 1}", x, z, rgba(*b), rgba(*st), rot=r)
                                        for i, (x, z, r, b, st) in enumerate(towels)]))
    out += [small_castle("SandCastleSmall", -1.5, -8.0, 20), small_castle("SandCastleShore", 7.5, 16.5, -10),
            obj("Buckets", children=[bucket("Bucket1", -0.3, -7.2, rgba(0.95, 0.3, 0.3), rgba(1.0, 0.85, 0.25)),
                                     bucket("Bucket2", -2.6, -6.9, rgba(0.3, 0.7, 0.95)),
                                     bucket("Bucket3", 8.7, 15.6, rgba(0.4, 0.85, 0.45), rgba(0.95, 0.3, 0.3))])]
    out.append(pier(-12.0, 20.3, 13.0))
    out += [rowing_boat("RowingBoat", -9.6, 30.0, 10, rgba(0.25, 0.5, 0.8)),
            rowing_boat("RowingBoatRed", -14.4, 27.5, -15, rgba(0.85, 0.3, 0.25))]
    tufts = [(-33.0, -26.0), (-30.5, -28.5), (-20.0, -29.0), (-13.0, -28.8), (-3.5, -28.5), (6.0, -29.0),
             (12.5, -28.3), (17.5, -29.0), (28.0, -28.5), (32.5, -25.0), (-33.5, -12.0), (-33.0, 2.0),
             (-33.5, 12.5), (33.0, -14.0), (33.5, 5.0), (-31.0, 21.5), (-1.5, -24.5), (9.0, -24.0)]
    out.append(obj("DuneGrass", children=[dune_grass(f"Tuft{i + 1}", x, z, 0.8 + 0.3 * (i % 3))
                                          for i, (x, z) in enumerate(tufts)]))
    line = rgba(0.98, 0.98, 0.98)
    court = [flat("LineN", 11.0, 8.0, 8.0, 0.08, line, y=0.012, thick=0.01), flat("LineS", 11.0, -4.0, 8.0, 0.08, line, y=0.012, thick=0.01),
             flat("LineW", 7.0, 2.0, 0.08, 12.0, line, y=0.012, thick=0.01), flat("LineE", 15.0, 2.0, 0.08, 12.0, line, y=0.012, thick=0.01),
             part("NetTape", "box", [11.0, 2.5, 2.0], [6.0, 0.08, 0.05], line, finish=None),
             part("AntennaW", "box", [8.1, 2.6, 2.0], [0.03, 1.0, 0.03], rgba(0.95, 0.25, 0.25), finish=None),
             part("AntennaE", "box", [13.9, 2.6, 2.0], [0.03, 1.0, 0.03], rgba(0.95, 0.25, 0.25), finish=None),
             part("Volleyball", "sphere", [12.6, 0.11, 4.4], [0.22, 0.22, 0.22], rgba(0.98, 0.9, 0.3))]
    out.append(obj("CourtLines", children=court))
    pebbles = []
    for i, (x, z, s) in enumerate([(22.0, 15.8, 0.5), (25.0, 15.2, 0.35), (30.0, 13.8, 0.45), (-33.0, -1.0, 0.4),
                                   (-32.8, 6.0, 0.3), (33.0, -5.0, 0.45), (-32.5, 19.0, 0.5), (20.5, 18.5, 0.3)]):
        # Chamfered stone-finish boxes: they read as worn pebbles for a tenth of a sphere's triangles.
        pebbles.append(part(f"Pebble{i + 1}", "box", [x, s * 0.2, z], [s, s * 0.55, s * 0.8], ROCK,
                            rot=(0, i * 40, 0), smooth=0.2, finish="stone"))
    out.append(obj("Pebbles", children=pebbles))
    return out


def build():
    depth = SHORE_Z + 30.0
    out = [ground("Ground", 70.6, depth, SAND, z=(SHORE_Z - 30.0) / 2.0, depth=0.6, tex="sand"),
           flat("WetSand", 0.0, SHORE_Z - 1.2, 70.0, 2.4, WET, tex="sand"),
           part("Sea", "box", [0, -0.35, SHORE_Z + 60], [400, 0.3, 120], SEA, smooth=0.85, shadows=False, tex="water"),
           part("Dunes", "box", [0, -0.4, -60], [400, 0.2, 60], rgba(0.88, 0.8, 0.58), shadows=False),
           part("Island", "sphere", [-40, -3, 110], [50, 16, 30], rgba(0.35, 0.55, 0.3), shadows=False)]
    # Nobody walks into the sea: an invisible wall at the waterline.
    out.append(piece("SeaEdge", 0.0, SHORE_Z + 0.5, 72.0, 1.0, 2.0, []))
    # The sides and back of the bay: rocks and dune grass.
    for i, z in enumerate(range(-28, int(SHORE_Z), 7)):
        out.append(rock(f"RockWest{i + 1}", -34.5, z + 2.0, 2.6 + (i % 2) * 0.8, ROCK, rot=i * 40))
        out.append(rock(f"RockEast{i + 1}", 34.5, z + 4.0, 2.4 + ((i + 1) % 2) * 0.8, ROCK, rot=i * 55))
    out.append(piece("BackEdge", 0.0, -30.5, 72.0, 1.0, 1.0, [
        part("Grass", "box", [0, 0.4, 0], [72.0, 0.8, 1.0], rgba(0.6, 0.7, 0.35), tex="grass")]))
    out.append(piece("EastEdge", 35.5, -4.5, 1.0, 52.0, 1.0, []))
    out.append(piece("WestEdge", -35.5, -4.5, 1.0, 52.0, 1.0, []))
    # The alligator's corner: rocks round a little inlet.
    out += [rock("InletRock1", 23.5, 17.0, 2.2, ROCK, 20), rock("InletRock2", 31.5, 15.5, 2.6, ROCK, 70),
            flat("InletMud", 27.5, 18.5, 7.0, 3.5, rgba(0.55, 0.5, 0.38), tex="dirt")]

    # Beach huts along the back.
    colors = [(0.95, 0.45, 0.45), (0.4, 0.7, 0.95), (0.98, 0.85, 0.35), (0.5, 0.85, 0.55), (0.85, 0.55, 0.9)]
    for i, c in enumerate(colors):
        out.append(hut(f"BeachHut{i + 1}", -26.0 + i * 5.0, -27.0, 3.6, 3.0, 2.6, rgba(*c), rgba(0.95, 0.95, 0.95),
                       rgba(0.95, 0.95, 0.95)))
    out += [hut("Kiosk", 22.0, -27.0, 5.0, 3.2, 2.8, rgba(0.95, 0.95, 0.9), rgba(0.9, 0.3, 0.3), rgba(0.4, 0.6, 0.9)),
            piece("LifeguardTower", -4.0, 12.0, 2.2, 2.2, 3.6, [
                part("LegNW", "box", [-0.9, 1.2, -0.9], [0.15, 2.4, 0.15], rgba(0.95, 0.95, 0.95)),
                part("LegNE", "box", [0.9, 1.2, -0.9], [0.15, 2.4, 0.15], rgba(0.95, 0.95, 0.95)),
                part("LegSW", "box", [-0.9, 1.2, 0.9], [0.15, 2.4, 0.15], rgba(0.95, 0.95, 0.95)),
                part("LegSE", "box", [0.9, 1.2, 0.9], [0.15, 2.4, 0.15], rgba(0.95, 0.95, 0.95)),
                part("Cabin", "box", [0, 3.0, 0], [2.2, 1.3, 2.2], rgba(0.95, 0.3, 0.25)),
                part("Roof", "box", [0, 3.75, 0], [2.6, 0.15, 2.6], rgba(0.95, 0.95, 0.95))]),
            piece("NetPostW", 8.0, 2.0, 0.2, 0.2, 2.5, [part("Post", "cylinder", [0, 1.25, 0], [0.12, 2.5, 0.12], rgba(0.3, 0.3, 0.3))]),
            piece("NetPostE", 14.0, 2.0, 0.2, 0.2, 2.5, [part("Post", "cylinder", [0, 1.25, 0], [0.12, 2.5, 0.12], rgba(0.3, 0.3, 0.3))]),
            part("Net", "box", [11.0, 2.1, 2.0], [6.0, 0.8, 0.03], rgba(0.25, 0.27, 0.3, 1.0), shadows=False),
            flat("Court", 11.0, 2.0, 8.0, 12.0, rgba(0.97, 0.9, 0.7), thick=0.01),
            piece("SandCastle", -22.0, 4.0, 2.4, 2.4, 1.4, [
                part("Base", "box", [0, 0.35, 0], [2.4, 0.7, 2.4], rgba(0.88, 0.76, 0.5)),
                part("Keep", "cylinder", [0, 0.95, 0], [1.0, 0.9, 1.0], rgba(0.88, 0.76, 0.5)),
                part("Spire", "cone", [0, 1.6, 0], [0.7, 0.6, 0.7], rgba(0.88, 0.76, 0.5)),
                part("Flag", "box", [0.2, 2.05, 0], [0.3, 0.2, 0.02], rgba(0.95, 0.25, 0.25))] + [
                part(f"Turret{i + 1}", "cylinder", [sx * 1.0, 0.5, sz * 1.0], [0.5, 1.0, 0.5], rgba(0.88, 0.76, 0.5))
                for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)])])]
    for i, (x, z) in enumerate([(-30, 17), (-16, -14), (4, -26), (30, -2), (20, 16), (-30, -8), (-8, -28), (12, 18)]):
        out.append(palm(f"Palm{i + 1}", x, z, 6.0 + (i % 3), TRUNK, PALM, lean=6 + (i % 4) * 3))
    canopies = [(0.95, 0.3, 0.3), (0.3, 0.6, 0.95), (1.0, 0.8, 0.25), (0.4, 0.85, 0.5), (0.95, 0.5, 0.8)]
    for i, (x, z) in enumerate([(-24, 8), (-4, 4), (20, -6), (26, 2), (-28, -18)]):
        out.append(parasol(f"Parasol{i + 1}", x, z, rgba(*canopies[i])))
        out.append(flat(f"Towel{i + 1}", x + 1.2, z - 1.0, 1.0, 1.9, rgba(*canopies[(i + 2) % 5]), rot=15 * i))
        out.append(lounger(f"Lounger{i + 1}", x - 1.5, z - 0.5, rgba(*canopies[(i + 1) % 5]), rot=-10 + i * 5))
    out += [flat("Boardwalk", 16.0, -18.0, 3.0, 16.0, rgba(0.62, 0.46, 0.3), thick=0.06, tex="planks"),
            instance("templates/props/Helicopter.json", "Helicopter", -2.0, 4.0, y=11.0, rot=30),
            instance("templates/props/Cannon.json", "Cannon", -31.0, 18.0, rot=10)]

    ax, az, arot = PLACE["alligator"]
    out.append(obj("Hazards", children=[instance("templates/hazards/Alligator.json", "Alligator", ax, az, rot=arot)]))
    # Buckets left by the sand castle.
    out.append(tabletop("BeachToys", -20.4, 5.6, 0.0, [("pot", 0.0, 0.0, rgba(0.95, 0.3, 0.3)),
                                                      ("pot", 0.5, -0.3, rgba(1.0, 0.85, 0.25)),
                                                      ("box", 0.3, 0.5, rgba(0.3, 0.6, 0.95))]))
    out += beach_life()
    return out
