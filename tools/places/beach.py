"""The beach: a wide bay of sand with the sea along the north, palms, parasols and towels, a row of
beach huts at the back, a lifeguard tower, a volleyball net, a kiosk and rocks. The alligator lies at
the water's edge in the rocky north-east corner, away from every toy and spawn point; a helicopter
hovers over the bay."""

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
            part("Net", "box", [11.0, 2.1, 2.0], [6.0, 0.8, 0.03], rgba(0.95, 0.95, 0.95, 1.0), shadows=False),
            flat("Court", 11.0, 2.0, 8.0, 12.0, rgba(0.97, 0.9, 0.7), thick=0.01),
            piece("SandCastle", -22.0, 4.0, 2.4, 2.4, 1.4, [
                part("Base", "box", [0, 0.35, 0], [2.4, 0.7, 2.4], rgba(0.88, 0.76, 0.5)),
                part("Keep", "cylinder", [0, 0.95, 0], [1.0, 0.9, 1.0], rgba(0.88, 0.76, 0.5)),
                part("Spire", "cone", [0, 1.6, 0], [0.7, 0.6, 0.7], rgba(0.88, 0.76, 0.5)),
                part("Flag", "box", [0.2, 2.05, 0], [0.3, 0.2, 0.02], rgba(0.95, 0.25, 0.25))])]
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
    return out
