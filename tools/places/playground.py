"""The playground: a fenced park of grass with a soft play area in the middle, a slide, swings, a
climbing frame, a roundabout, a seesaw, a sandbox, a fountain, benches, bins, lamp posts and trees.
The dropping tile floor fills the south-east corner and a cannon guards the north-west lawn; a boxing
ring stands south-east of the soft play area for the brawl."""

from kit import *
from brawl import ring

GRASS = rgba(0.45, 0.72, 0.36)
SOFT = rgba(0.9, 0.42, 0.32)
PATH = rgba(0.85, 0.8, 0.7)
METAL = rgba(0.35, 0.55, 0.85)
TRUNK = rgba(0.42, 0.28, 0.18)
LEAVES = rgba(0.32, 0.6, 0.28)

PLACE = {
    "name": "Playground",
    "home": (0.0, 3.0),
    "baby_spawns": [(2.0, -4.0, 0), (0.5, -5.5, 10), (3.5, -5.5, -10), (0.0, -3.0, 45), (4.0, -3.0, -45),
                    (2.0, -7.0, 0), (-1.0, -5.0, 80)],
    "human_spawns": [(2.0, -4.0, 0), (-12.0, 12.0, 135), (14.0, 10.0, -135), (-24.0, -4.0, 90), (26.0, 2.0, -90),
                     (-4.0, 24.0, 180), (10.0, -26.0, 0), (-26.0, 24.0, 135), (24.0, 24.0, -135),
                     (-20.0, -26.0, 45), (0.0, 14.0, 180)],
    "pickups": [(7.0, 9.0), (-7.0, 7.0), (10.0, -6.0), (-10.0, 14.0), (14.0, 16.0), (-16.0, 2.0), (4.0, 18.0),
                (-16.0, 16.0), (17.0, 12.0), (-4.0, -16.0), (-20.0, 6.0), (16.0, 24.0)],
    # Open ground, but with huts, palms and play towers to hide behind: a human notices the baby from 10 m.
    "human_sight": 10.0,
    "humans": [(-22.0, 20.0, 90), (24.0, 14.0, -90), (26.0, -6.0, -90), (-26.0, -24.0, 45)],
    "intro": (-14.0, -9.0, 0),
    "props": [("Bench", -5.0, 0.0), ("Bin", 5.5, 0.5), ("Bench", 12.0, 4.0), ("Bin", -13.0, 4.0),
              ("Bench", 0.0, 18.0), ("Bin", 8.0, 18.5), ("Vase", -18.0, 12.0), ("Bench", 20.0, 20.0),
              ("Bin", -24.0, 10.0), ("Vase", 18.0, -2.0), ("Bench", -10.0, 20.0), ("Bin", 10.0, 21.0),
              ("Vase", 6.0, -14.0), ("Bench", -4.0, -12.0), ("Bin", 4.0, -10.0), ("Vase", -18.0, 4.0),
              ("Bench", 28.0, 6.0), ("Vase", -8.0, 26.0), ("Bin", 12.0, 24.0), ("Vase", -16.0, 24.0)],
    # Baby side: coins from the start to home and along the paths out of the soft play area, speed balls at
    # the ends of the long path, a first-aid kit by the fountain and a toy mallet in the sandbox.
    "coin_trails": [[(1.6, -1.8), (0.9, 0.2)], [(-3.0, 7.5), (-19.0, 7.5)], [(3.0, 7.5), (18.0, 7.5)],
                    [(0.8, -7.5), (0.8, -15.0)], [(3.0, 9.5), (3.5, 16.0)]],
    "speed_balls": [(-21.0, 9.0), (20.0, 9.0)],
    "health": [(-22.0, -3.0, 0)],
    "collectibles": [("Hammer", 20.0, 12.0, 120)],
    "cars": [(28.5, -14.0, 0)],
    "tiles": (19.0, -19.0),
    "size": (64.0, 64.0),
    "sun": (55, 20),
    "fog": (50.0, 210.0),
}


def swings(name, x, z, rot=0.0):
    parts = [part("Bar", "cylinder", [0, 2.4, 0], [0.14, 4.2, 0.14], METAL, rot=(0, 0, 90))]
    for i, sx in enumerate((-2.0, 2.0)):
        parts.append(part(f"LegA{i + 1}", "box", [sx, 1.2, -0.6], [0.12, 2.6, 0.12], METAL, rot=(-14, 0, 0)))
        parts.append(part(f"LegB{i + 1}", "box", [sx, 1.2, 0.6], [0.12, 2.6, 0.12], METAL, rot=(14, 0, 0)))
    for i, sx in enumerate((-1.0, 1.0)):
        parts.append(part(f"ChainL{i + 1}", "box", [sx - 0.25, 1.55, 0], [0.03, 1.7, 0.03], rgba(0.7, 0.7, 0.7)))
        parts.append(part(f"ChainR{i + 1}", "box", [sx + 0.25, 1.55, 0], [0.03, 1.7, 0.03], rgba(0.7, 0.7, 0.7)))
        parts.append(part(f"Seat{i + 1}", "box", [sx, 0.68, 0], [0.6, 0.05, 0.25], rgba(0.95, 0.8, 0.2)))
    # Only the legs block; the seats swing free.
    return obj(name, [x, 0, z], [0, rot, 0], None, None, [
        piece("LegsWest", -2.0, 0, 0.3, 1.6, 2.4, []), piece("LegsEast", 2.0, 0, 0.3, 1.6, 2.4, [])] + parts)


def roundabout(name, x, z):
    """The roundabout turns on its own, its deck, rails and hub together."""
    turning = [part("Deck", "cylinder", [0, 0.25, 0], [3.2, 0.5, 3.2], rgba(0.3, 0.7, 0.4)),
               part("DeckTop", "cylinder", [0, 0.51, 0], [3.0, 0.02, 3.0], rgba(0.95, 0.8, 0.2), shadows=False),
               part("Hub", "cylinder", [0, 0.9, 0], [0.25, 0.8, 0.25], rgba(0.9, 0.9, 0.9))]
    for i in range(4):
        yaw = i * 90 + 45
        dx, dz = math.sin(math.radians(yaw)) * 0.7, math.cos(math.radians(yaw)) * 0.7
        turning.append(part(f"Rail{i + 1}", "box", [dx, 0.95, dz], [0.06, 0.06, 1.4], rgba(0.9, 0.3, 0.3), rot=(0, yaw, 0)))
        turning.append(part(f"Post{i + 1}", "cylinder", [dx * 2, 0.75, dz * 2], [0.06, 0.5, 0.06], rgba(0.9, 0.3, 0.3)))
    spin = obj("Turning", components=[{"type": "Rotate"}, {"type": "Spinner", "fields": {"rotationSpeed": 75}}],
               children=turning)
    return piece(name, x, z, 3.2, 3.2, 0.5, [spin])


def trampoline(name, x, z):
    """A round trampoline on four legs, its mat the cloth of the trampoline marker."""
    parts = [part("Frame", "cylinder", [0, 0.62, 0], [3.0, 0.1, 3.0], rgba(0.25, 0.45, 0.9)),
             part("Mat", "cylinder", [0, 0.68, 0], [2.5, 0.03, 2.5], rgba(0.12, 0.12, 0.14), smooth=0.3)]
    for i in range(4):
        yaw = math.radians(i * 90 + 45)
        parts.append(part(f"Leg{i + 1}", "box", [math.sin(yaw) * 1.3, 0.3, math.cos(yaw) * 1.3], [0.08, 0.6, 0.08],
                          rgba(0.6, 0.62, 0.66)))
    t = piece(name, x, z, 3.0, 3.0, 0.7, parts)
    t["components"].append({"type": "trampoline", "fields": {"cloth": f"{PLACE['name']}/{name}/Mat"}})
    return t


def sign(name, x, z, rot=0.0):
    """The park's sign by the north fence: a board on a post, painted with the play area's colours."""
    board = part("Board", "box", [0, 1.75, 0], [1.6, 0.9, 0.08], rgba(0.98, 0.96, 0.9))
    board["components"].append({"type": "lookatcamera"})
    board["children"] = [part("Band", "box", [0, 0.25, 0.6], [0.9, 0.2, 0.3], SOFT),
                         part("Dot1", "sphere", [-0.25, -0.15, 0.6], [0.14, 0.24, 0.3], METAL),
                         part("Dot2", "sphere", [0.0, -0.15, 0.6], [0.14, 0.24, 0.3], rgba(1.0, 0.8, 0.2)),
                         part("Dot3", "sphere", [0.25, -0.15, 0.6], [0.14, 0.24, 0.3], rgba(0.3, 0.75, 0.4))]
    return piece(name, x, z, 0.3, 0.3, 2.2, [part("Post", "cylinder", [0, 0.65, 0], [0.12, 1.3, 0.12], rgba(0.35, 0.3, 0.28)),
                                              board], rot=rot)


def build():
    out = [ground("Ground", 64.6, 64.6, GRASS, depth=0.6, tex="grass"),
           part("Park", "box", [0, -0.35, 0], [240, 0.1, 240], rgba(0.42, 0.66, 0.34), shadows=False),
           flat("SoftPlay", 0.0, 8.0, 22.0, 14.0, SOFT, tex="tiles"),
           flat("PathNS", 0.0, -14.0, 3.0, 36.0, PATH, thick=0.015, tex="paving"),
           flat("PathEW", 0.0, 8.0, 64.0, 3.0, PATH, thick=0.01, tex="paving")]
    # The town behind the park.
    for i, (x, z, w, h, c) in enumerate([(-50, 45, 14, 16, (0.85, 0.75, 0.65)), (-20, 55, 18, 12, (0.7, 0.78, 0.85)),
                                         (20, 52, 16, 20, (0.9, 0.85, 0.7)), (52, 40, 12, 14, (0.75, 0.7, 0.8)),
                                         (55, -30, 14, 18, (0.8, 0.85, 0.75)), (-55, -35, 16, 12, (0.88, 0.72, 0.7))]):
        out.append(part(f"Building{i + 1}", "box", [x, h / 2.0, z], [w, h, w * 0.8], rgba(*c), shadows=False,
                        tex="facade"))

    out += [fence("FenceNorth", -32, 32, 32, 32, rgba(0.2, 0.45, 0.3), rgba(0.2, 0.45, 0.3), 1.2),
            fence("FenceSouth", -32, -32, 32, -32, rgba(0.2, 0.45, 0.3), rgba(0.2, 0.45, 0.3), 1.2),
            fence("FenceWest", -32, -32, -32, 32, rgba(0.2, 0.45, 0.3), rgba(0.2, 0.45, 0.3), 1.2),
            fence("FenceEast", 32, -32, 32, 32, rgba(0.2, 0.45, 0.3), rgba(0.2, 0.45, 0.3), 1.2)]

    out += [piece("Slide", -8.0, 12.5, 1.4, 6.0, 2.6, [
                part("Tower", "box", [0, 1.2, -2.3], [1.4, 2.4, 1.4], rgba(0.95, 0.8, 0.2)),
                part("Roof", "cone", [0, 2.9, -2.3], [1.8, 1.0, 1.8], rgba(0.9, 0.3, 0.3)),
                part("Chute", "box", [0, 1.2, 0.7], [1.0, 0.1, 4.6], rgba(0.3, 0.6, 0.95), rot=(28, 0, 0)),
                part("Ladder", "box", [0, 1.0, -3.05], [0.8, 2.0, 0.1], rgba(0.6, 0.6, 0.65))]),
            swings("Swings", 9.0, 13.0),
            piece("ClimbingFrame", 8.0, -20.0, 4.0, 4.0, 2.2, [
                part(f"Bar{i + 1}", "box", [-2 + i, 1.1, 0], [0.08, 2.2, 4.0], rgba(0.9, 0.35, 0.3)) for i in range(5)] + [
                part(f"Rung{i + 1}", "box", [0, 0.45 + i * 0.6, 0], [4.0, 0.08, 4.0 if i == 3 else 0.08], rgba(0.3, 0.55, 0.9))
                for i in range(4)]),
            roundabout("Roundabout", -12.0, -22.0),
            trampoline("Trampoline", -3.5, -24.5),
            sign("ParkSign", -4.0, 30.6, rot=180),
            piece("Seesaw", 20.0, -6.0, 0.5, 4.2, 1.0, [
                part("Pivot", "box", [0, 0.3, 0], [0.4, 0.6, 0.4], rgba(0.3, 0.3, 0.35)),
                part("Plank", "box", [0, 0.6, 0], [0.35, 0.08, 4.2], rgba(0.95, 0.55, 0.2), rot=(8, 0, 0))]),
            flat("Sandbox", 20.0, 12.0, 5.0, 5.0, rgba(0.95, 0.88, 0.6), thick=0.05, tex="sand"),
            solid("Fountain", -22.0, 0.0, 3.0, 3.0, 0.6, rgba(0.7, 0.7, 0.72), mesh="cylinder"),
            part("FountainWater", "cylinder", [-22.0, 0.62, 0.0], [2.6, 0.04, 2.6], rgba(0.35, 0.65, 0.95), smooth=0.9, tex="water",
                 shadows=False),
            part("FountainJet", "cylinder", [-22.0, 1.2, 0.0], [0.2, 1.2, 0.2], rgba(0.75, 0.9, 1.0), emissive=rgba(0.1, 0.2, 0.3))]
    for i, (x, z) in enumerate([(-28, 28), (-28, -14), (28, -28), (14, 28), (-14, 28), (28, 18), (-28, 14)]):
        out.append(tree(f"Tree{i + 1}", x + (1.5 if x < 0 else -1.5), z - (1.5 if z > 0 else -1.5), 6.0 + (i % 3),
                        TRUNK, LEAVES, "pine" if i % 3 == 1 else "round"))
    for i, (x, z) in enumerate([(-2.2, -6.0), (2.2, -22.0), (-12.0, 10.0), (12.0, 10.0), (-30.0, 8.0), (30.0, 8.0)]):
        out.append(street_lamp(f"Lamp{i + 1}", x, z, 3.6, rgba(0.2, 0.22, 0.25), rgba(0.9, 0.8, 0.5)))
    tx, tz = PLACE["tiles"]
    out.append(obj("Hazards", children=[instance("templates/props/TileFloor.json", "TileFloor", tx, tz)]))
    out.append(ring())
    out += [instance("templates/props/Cannon.json", "Cannon", -24.0, 26.0, rot=0),
            instance("templates/props/Helicopter.json", "Helicopter", 24.0, 0.0, rot=-30),
            instance("templates/props/Windmill.json", "Windmill", -26.0, -28.0, rot=45)]
    # Chalk on the path and a forgotten bucket and spade by the sandbox.
    out += [hopscotch("Hopscotch", -0.3, -24.0, rgba(0.98, 0.98, 1.0)),
            hopscotch("HopscotchPink", 6.0, 8.4, rgba(1.0, 0.7, 0.85), rot=90),
            tabletop("SandToys", 18.2, 10.2, 0.05, [("pot", 0.0, 0.0, rgba(0.95, 0.3, 0.3)),
                                                    ("box", 0.5, 0.3, rgba(0.3, 0.6, 0.95))])]
    return out
