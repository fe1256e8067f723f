"""The farm: a fenced yard of grass with the red barn, the silo, the windmill by the farmhouse, an
animal pen, a pond, hay bales, a vegetable patch and a catapult by the barn. The intro plays on the
open pasture in the south-west."""

from kit import *

GRASS = rgba(0.47, 0.7, 0.3)
DIRT = rgba(0.62, 0.48, 0.32)
FENCE = rgba(0.6, 0.42, 0.26)
BARN = rgba(0.72, 0.18, 0.15)
ROOF = rgba(0.35, 0.3, 0.28)
HAY = rgba(0.92, 0.78, 0.38)
TRUNK = rgba(0.4, 0.27, 0.16)
LEAVES = rgba(0.28, 0.52, 0.22)

PLACE = {
    "name": "Farm",
    "home": (12.0, 9.0),
    "baby_spawns": [(7.0, 4.0, 30), (5.5, 2.5, 20), (8.5, 2.5, 40), (5.0, 5.5, 60), (9.0, 5.5, 0),
                    (7.0, 1.5, 30), (3.5, 4.0, 90)],
    "human_spawns": [(7.0, 4.0, 30), (-2.0, 14.0, 180), (24.0, 2.0, -90), (2.0, -12.0, 0), (-14.0, 6.0, 90),
                     (30.5, -9.0, -45), (-28.0, -6.0, 60), (8.0, 28.0, 180), (18.0, -28.0, 20),
                     (-28.0, 24.0, 135), (-4.0, -30.0, 0)],
    "pickups": [(-2.0, 2.0), (20.0, 2.0), (5.0, -10.0), (-12.0, 8.0), (29.0, -2.0), (-6.0, -8.0), (10.0, 29.0),
                (-28.0, 12.0), (25.0, -29.0), (-2.0, -29.0), (-30.0, -12.0), (30.0, 30.0)],
    "humans": [(-12.0, 17.0, 90), (25.0, -12.0, -90), (-28.0, -2.0, 0), (0.0, -24.0, 180)],
    # The guard dog of the harder levels starts on the track west of the yard and roams the middle.
    "guard_dog": (-6.0, -6.0, 45),
    "intro": (-16.0, -22.0, 0),
    "props": [("Bin", 14.5, 4.0), ("Bench", -4.0, 10.5), ("Bin", 27.0, 14.0), ("Vase", -24.0, 20.5),
              ("Bench", 4.0, -18.0), ("Bin", 31.0, -6.0), ("Bench", -31.5, 4.0), ("Vase", -19.5, 22.5),
              ("Bin", 6.0, 31.5), ("Bench", 16.0, -31.5), ("Vase", 22.0, -4.5), ("Bin", -9.0, -2.5),
              ("Bench", 31.5, 24.0), ("Vase", -31.5, -30.0)],
    # Baby side: coins from home out along the yard to the east and north past the barn, and from the start
    # west and south along the track; speed balls on the long ways, a first-aid kit by the farmhouse and a
    # toy mallet by the barn.
    "coin_trails": [[(15.0, 6.5), (19.0, 3.5), (26.0, 0.0)], [(12.5, 12.0), (12.8, 15.5), (12.8, 23.0), (11.5, 27.0)],
                    [(4.0, 1.5), (-1.0, 2.0), (-10.0, 6.0)], [(6.3, -0.5), (5.5, -8.0)]],
    "speed_balls": [(-11.5, 3.5), (22.0, -6.5), (8.0, 28.0)],
    "health": [(-15.0, 24.0, 0)],
    "collectibles": [("Hammer", 19.0, 14.0, 60)],
    "crates": [(28.8, 18.0, 90), (-17.0, 16.0, 20)],
    "cars": [(-24.0, -8.0, 0)],
    "size": (70.0, 70.0),
    "sun": (45, 35),
    "fog": (55.0, 220.0),
}


def bale(name, x, z, rot=0.0):
    return piece(name, x, z, 1.4, 1.2, 1.2, [
        part("Roll", "cylinder", [0, 0.6, 0], [1.2, 1.4, 1.2], HAY, rot=(0, 0, 90), smooth=0.05)], rot=rot)


def build():
    out = [ground("Ground", 70.6, 70.6, GRASS, depth=0.6, tex="grass"),
           part("Meadows", "box", [0, -0.35, 0], [260, 0.1, 260], rgba(0.45, 0.66, 0.3), shadows=False),
           flat("Track", 4.0, 2.0, 6.0, 60.0, DIRT, rot=-20, tex="dirt"),
           flat("YardDirt", 15.0, 8.0, 14.0, 10.0, rgba(0.58, 0.45, 0.3), y=0.012, tex="dirt")]
    # Hills on the skyline.
    for i, (x, z, s) in enumerate([(-70, 60, 40), (10, 90, 60), (80, 40, 45), (90, -50, 50), (-80, -60, 55)]):
        out.append(part(f"Hill{i + 1}", "sphere", [x, -s * 0.25, z], [s * 1.6, s * 0.7, s], rgba(0.4, 0.6, 0.32),
                        shadows=False))

    # Fence round the yard.
    out += [fence("FenceNorth", -35, 35, 35, 35, FENCE, FENCE, 1.2), fence("FenceSouth", -35, -35, 35, -35, FENCE, FENCE, 1.2),
            fence("FenceWest", -35, -35, -35, 35, FENCE, FENCE, 1.2), fence("FenceEast", 35, -35, 35, 35, FENCE, FENCE, 1.2)]

    out += [hut("Barn", 20.0, 21.0, 12.0, 9.0, 5.0, BARN, ROOF, rgba(0.95, 0.92, 0.85), rot=180, wall_tex="planks",
                door=(3.0, 3.4)),
            hut("Farmhouse", -22.0, 28.0, 10.0, 7.0, 3.5, rgba(0.95, 0.92, 0.82), rgba(0.55, 0.25, 0.2), rgba(0.4, 0.26, 0.16), rot=180,
                chimney=True),
            hut("Coop", -8.0, 28.5, 4.0, 3.0, 1.8, rgba(0.85, 0.75, 0.55), rgba(0.55, 0.25, 0.2), rgba(0.4, 0.26, 0.16), rot=180),
            solid("Silo", 29.5, 9.0, 4.0, 4.0, 10.0, rgba(0.78, 0.8, 0.82), mesh="cylinder", smooth=0.5),
            part("SiloCap", "sphere", [29.5, 10.0, 9.0], [4.0, 2.4, 4.0], rgba(0.6, 0.62, 0.66), smooth=0.5)]
    # The pen, open on its west side.
    out += [fence("PenNorth", 16.0, -10.0, 28.0, -10.0, FENCE, FENCE), fence("PenSouth", 16.0, -20.0, 28.0, -20.0, FENCE, FENCE),
            fence("PenEast", 28.0, -20.0, 28.0, -10.0, FENCE, FENCE),
            piece("Trough", 24.0, -15.0, 2.4, 0.8, 0.6, [
                part("Body", "box", [0, 0.3, 0], [2.4, 0.6, 0.8], rgba(0.55, 0.55, 0.58)),
                part("Water", "box", [0, 0.56, 0], [2.2, 0.04, 0.6], rgba(0.35, 0.6, 0.9), smooth=0.9, tex="water")])]
    # The pond.
    out += [solid("Pond", -4.0, 20.0, 9.0, 6.0, 0.12, rgba(0.3, 0.55, 0.85), smooth=0.9, tex="water"),
            rock("PondRock1", -9.0, 18.0, 1.4, rgba(0.55, 0.55, 0.55)), rock("PondRock2", 1.0, 22.5, 1.1, rgba(0.6, 0.58, 0.55))]
    # The vegetable patch: rows low enough to walk over.
    out.append(flat("Patch", -21.0, 6.0, 12.0, 9.0, rgba(0.5, 0.36, 0.24), y=0.012, tex="dirt"))
    for i in range(5):
        out.append(part(f"CropRow{i + 1}", "box", [-21.0, 0.15, 2.5 + i * 1.75], [11.0, 0.3, 0.5], rgba(0.35, 0.65, 0.25),
                        shadows=False))
    for i in range(4):
        out.append(part(f"Pumpkin{i + 1}", "sphere", [-25.0 + i * 2.6, 0.25, 1.6], [0.6, 0.45, 0.6], rgba(0.95, 0.55, 0.15)))
    # Hay, a tractor and the trees.
    out += [bale("Bale1", 5.0, 13.0), bale("Bale2", 6.6, 13.4, 10), bale("Bale3", 14.0, 14.0, 80),
            bale("Bale4", -12.0, -6.0, 30), bale("Bale5", 10.0, -24.0, 60),
            piece("Tractor", 8.0, 24.0, 2.2, 3.6, 2.4, [
                part("Body", "box", [0, 1.1, 0.3], [1.6, 1.0, 2.6], rgba(0.2, 0.6, 0.25)),
                part("Cab", "box", [0, 1.9, -0.6], [1.4, 1.0, 1.2], rgba(0.85, 0.9, 0.95)),
                part("Roof", "box", [0, 2.45, -0.6], [1.6, 0.1, 1.4], rgba(0.2, 0.6, 0.25)),
                part("WheelL", "cylinder", [-0.95, 0.75, -0.7], [1.5, 0.4, 1.5], rgba(0.12, 0.12, 0.12), rot=(0, 0, 90)),
                part("WheelR", "cylinder", [0.95, 0.75, -0.7], [1.5, 0.4, 1.5], rgba(0.12, 0.12, 0.12), rot=(0, 0, 90)),
                part("FrontL", "cylinder", [-0.8, 0.45, 1.2], [0.9, 0.3, 0.9], rgba(0.12, 0.12, 0.12), rot=(0, 0, 90)),
                part("FrontR", "cylinder", [0.8, 0.45, 1.2], [0.9, 0.3, 0.9], rgba(0.12, 0.12, 0.12), rot=(0, 0, 90))], rot=25)]
    trees = [(-32, 32, 7, "pine"), (-32, 18, 6, "round"), (32, 32, 6.5, "round"), (-31, -18, 7, "pine"),
             (31, -32, 6, "pine"), (12, -32, 5.5, "round"), (-12, 12, 6, "round"), (32, 0, 6.0, "pine"),
             (-32, -33, 6.5, "round"), (0, 33, 6.0, "pine")]
    for i, (x, z, h, kind) in enumerate(trees):
        out.append(tree(f"Tree{i + 1}", x, z, h, TRUNK, LEAVES if kind == "round" else rgba(0.2, 0.42, 0.22), kind))
    out += [instance("templates/props/Windmill.json", "Windmill", -30.0, 27.0, rot=135),
            # The farm's own catapult stands by the barn; the intro brings the one it fires.
            instance("templates/props/Catapult.json", "Catapult", 10.5, 18.5, rot=200),
            instance("templates/props/Cannon.json", "Cannon", 31.0, -31.0, rot=-90)]
    return out
