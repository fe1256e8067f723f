"""The house: a family home on its plot, the ground floor on the west (living room, kitchen, den and
dining room) and the garden on the east behind a low fence, with patio doors between them. The
intro plays on the open lawn."""

from kit import *

FLOOR = rgba(0.8, 0.66, 0.5)
LAWN = rgba(0.42, 0.68, 0.32)
WALL = rgba(0.98, 0.86, 0.72)
TRIM = rgba(0.98, 0.98, 0.96)
SKIRT = rgba(0.56, 0.4, 0.27)
WOOD = rgba(0.5, 0.33, 0.2)
FENCE = rgba(0.92, 0.9, 0.84)
BOOKS = [rgba(0.3, 0.45, 0.75), rgba(0.9, 0.55, 0.25), rgba(0.55, 0.35, 0.6)]

PLACE = {
    "name": "House",
    "home": (-15.0, 15.0),
    "baby_spawns": [(-14.0, 9.0, 0), (-15.5, 7.5, 10), (-12.5, 7.5, -10), (-16.0, 10.0, 40), (-12.0, 10.0, -40),
                    (-14.0, 6.5, 0), (-17.5, 8.5, 60)],
    "human_spawns": [(-14.0, 9.0, 0), (-4.0, 14.0, 90), (10.0, 10.0, -90), (-20.0, -8.0, 45), (0.0, -6.0, 0),
                     (16.0, -12.0, -45), (-22.0, 17.0, 135), (22.0, 0.5, -90), (6.0, -18.0, 30),
                     (-15.0, -18.0, 0), (12.0, 19.0, 180)],
    "pickups": [(-22.0, 18.5), (-10.5, 19.0), (-2.0, 3.5), (-5.0, 18.5), (-22.0, -5.0), (-14.0, -19.0),
                (-4.0, -10.0), (0.0, -19.0), (6.0, 17.0), (14.0, 1.0), (22.5, -15.0), (19.5, 10.0)],
    "human_sight": 8.0,
    "humans": [(18.0, 10.0, -90), (10.0, -20.0, 0), (0.0, -18.0, 180), (-20.0, -15.0, 45)],
    # The guard dog of the harder levels starts in the dining room and roams the middle of the plot.
    "guard_dog": (-3.0, -4.0, 30),
    "intro": (15.0, -9.0, 0),
    "props": [("Vase", -24.0, 2.0), ("Vase", -12.5, 20.9), ("Bin", -7.0, 1.5), ("Vase", 1.5, 21.0),
              ("Vase", -21.5, -21.0), ("Vase", -11.0, -1.5), ("Bin", 1.8, -21.0), ("Bench", 12.0, 21.2),
              ("Bin", 24.0, 8.0), ("Vase", 4.5, -1.0), ("Bench", 24.0, -21.0)],
    # Baby side: coins from the start to the toy chest, through the kitchen to the patio doors and down to
    # the den; speed balls in the kitchen doorway and the garden, a first-aid kit on the kitchen floor and
    # a water gun by the paddling pool.
    "coin_trails": [[(-14.3, 10.6), (-14.8, 12.2)], [(-12.2, 13.5), (-8.0, 10.5), (-3.5, 8.0), (1.5, 5.2), (7.0, 5.0)],
                    [(-17.0, 6.0), (-18.0, 3.0), (-18.0, -2.0), (-20.0, -5.0)]],
    "speed_balls": [(-6.0, 13.0), (10.0, 2.0)],
    "health": [(0.5, 15.5, 90)],
    "collectibles": [("Gun", 17.5, -19.5, 30)],
    # A stack of boxes by the shed.
    "crates": [(22.5, 12.5, 90)],
    "size": (50.0, 44.0),
    "sun": (48, -140),
    "fog": (45.0, 170.0),
}


def build():
    out = [ground("Ground", 50.6, 44.6, LAWN, depth=0.6, tex="grass"),
           flat("HouseFloor", -11.0, 0.0, 28.0, 44.0, FLOOR, thick=0.03, tex="planks"),
           flat("Patio", 6.0, 4.5, 6.0, 11.0, rgba(0.72, 0.7, 0.66), tex="paving"),
           flat("KitchenTiles", -2.5, 11.0, 10.6, 21.6, rgba(0.9, 0.88, 0.82), y=0.012, thick=0.03, tex="tiles"),
           flat("DiningBoards", -3.5, -11.0, 12.6, 21.6, rgba(0.66, 0.48, 0.32), y=0.012, thick=0.03, tex="planks"),
           flat("LivingRug", -17.5, 14.5, 7.0, 5.0, rgba(0.45, 0.55, 0.75), y=0.03, thick=0.03, tex="carpet"),
           flat("LivingRugEdge", -17.5, 14.5, 7.6, 5.6, rgba(0.95, 0.9, 0.75), y=0.02, thick=0.03),
           flat("PathStones", 14.0, 17.0, 16.0, 1.6, rgba(0.76, 0.72, 0.64), tex="paving")]
    # The neighbourhood round the plot.
    out.append(part("Street", "box", [0, -0.32, -40], [160, 0.1, 30], rgba(0.36, 0.37, 0.4), shadows=False))
    out.append(part("Fields", "box", [0, -0.35, 0], [200, 0.1, 200], rgba(0.38, 0.6, 0.3), shadows=False))
    for i, (x, z, c) in enumerate([(-40, 30, (0.85, 0.6, 0.5)), (40, 30, (0.6, 0.7, 0.85)),
                                   (-40, -32, (0.9, 0.85, 0.6)), (40, -30, (0.7, 0.82, 0.65))]):
        out.append(hut(f"NeighbourHouse{i + 1}", x, z, 12, 9, 5, rgba(*c), rgba(0.6, 0.3, 0.25), rgba(0.45, 0.3, 0.2),
                       rot=0 if z < 0 else 180, solid=False, chimney=True))

    H, h = 2.0, 1.4
    # Windows sit clear of the tall furniture against the outer walls (metres along each wall, width).
    out += [wall("WallNorth", -25, 22, 3, 22, H, WALL, 0.3, TRIM, skirt=SKIRT, windows=[(5, 1.4), (12, 1.2), (22, 1.2)]),
            wall("WallSouth", -25, -22, 3, -22, H, WALL, 0.3, TRIM, skirt=SKIRT, windows=[(3, 1.2), (13, 1.4), (23, 1.2)]),
            wall("WallWest", -25, -22, -25, 22, H, WALL, 0.3, TRIM, skirt=SKIRT, windows=[(10, 1.2), (20, 1.2), (38, 1.2)])]
    out += walls_with_gaps("WallGarden", "z", 3.0, -22.0, 22.0, [(-16.0, -11.0), (4.0, 9.0)], H, WALL, 0.3, TRIM,
                           skirt=SKIRT, frame=TRIM)
    out += walls_with_gaps("WallMid", "x", 0.0, -24.85, 2.85, [(-20.0, -16.0), (-5.0, -1.0)], h, WALL, 0.2, TRIM,
                           skirt=SKIRT, frame=TRIM)
    out += walls_with_gaps("WallKitchen", "z", -8.0, 0.1, 21.85, [(8.0, 13.0)], h, WALL, 0.2, TRIM, skirt=SKIRT,
                           frame=TRIM)
    out += walls_with_gaps("WallDen", "z", -10.0, -21.85, -0.1, [(-13.0, -8.0)], h, WALL, 0.2, TRIM, skirt=SKIRT,
                           frame=TRIM)
    # Garden fence: round the lawn from the house's corners.
    out += [fence("FenceNorth", 3.2, 22.0, 25.0, 22.0, FENCE, FENCE), fence("FenceSouth", 3.2, -22.0, 25.0, -22.0, FENCE, FENCE),
            fence("FenceEast", 25.0, -22.0, 25.0, 22.0, FENCE, FENCE)]

    # Living room.
    out += [sofa("Sofa", -20.0, 20.9, 4.0, rgba(0.55, 0.3, 0.35), rot=180, cushion=rgba(0.7, 0.42, 0.45)),
            sofa("Loveseat", -24.3, 13.0, 2.2, rgba(0.55, 0.3, 0.35), rot=90),
            table("CoffeeTable", -20.0, 17.0, 2.0, 1.0, 0.45, WOOD, WOOD),
            cabinet("Sideboard", -12.0, 0.5, 3.0, 0.55, 0.8, WOOD, rgba(0.35, 0.22, 0.14)),
            shelf("Bookcase", -24.55, 7.5, 2.2, 2.0, WOOD, BOOKS, rot=90),
            piece("Fireplace", -9.0, 21.55, 2.4, 0.6, 1.5, [
                part("Stone", "box", [0, 0.75, 0], [2.4, 1.5, 0.6], rgba(0.6, 0.56, 0.52)),
                part("Fire", "box", [0, 0.4, 0.26], [1.2, 0.6, 0.1], rgba(1.0, 0.55, 0.2), emissive=rgba(0.9, 0.4, 0.1))]),
            plant("PlantLiving", -24.3, 20.8, rgba(0.85, 0.85, 0.8), rgba(0.3, 0.6, 0.3)),
            sofa("Armchair", -10.2, 17.0, 1.3, rgba(0.85, 0.6, 0.3), rot=-90),
            piece("ToyChest", -24.2, 17.2, 0.8, 1.4, 0.7, [
                part("Box", "box", [0, 0.3, 0], [0.8, 0.6, 1.4], rgba(0.3, 0.55, 0.9)),
                part("Lid", "box", [0, 0.64, 0], [0.84, 0.08, 1.44], rgba(0.95, 0.8, 0.25))]),
            lamp("LivingLamp", -24.3, 10.6, 1.7, rgba(0.2, 0.2, 0.2), rgba(1, 0.9, 0.7), rgba(0.6, 0.5, 0.3))]
    # Kitchen.
    out += [piece("Counters", 2.3, 13.0, 0.7, 14.0, 0.95, [
                part("Cupboards", "box", [0, 0.44, 0], [0.7, 0.88, 14.0], rgba(0.55, 0.72, 0.65)),
                part("Worktop", "box", [0, 0.91, 0], [0.76, 0.06, 14.06], rgba(0.92, 0.9, 0.86), smooth=0.6)]),
            piece("Fridge", 2.2, 4.0, 0.9, 0.9, 2.0, [part("Body", "box", [0, 1.0, 0], [0.9, 2.0, 0.9], rgba(0.93, 0.93, 0.95), smooth=0.6)]),
            table("KitchenTable", -3.0, 11.0, 2.2, 1.4, 0.78, rgba(0.85, 0.75, 0.55), WOOD)]
    # Den and dining room.
    out += [sofa("DenSofa", -24.3, -12.0, 3.0, rgba(0.3, 0.5, 0.45), rot=90),
            cabinet("TvUnit", -17.0, -21.55, 3.0, 0.55, 0.6, rgba(0.2, 0.2, 0.22), rgba(0.1, 0.1, 0.1)),
            piece("Tv", -17.0, -21.6, 2.4, 0.1, 1.9, [
                part("Screen", "box", [0, 1.25, 0], [2.4, 1.3, 0.08], rgba(0.04, 0.05, 0.07), emissive=rgba(0.05, 0.12, 0.2))]),
            flat("DenRug", -17.0, -12.0, 6.0, 5.0, rgba(0.35, 0.45, 0.7), y=0.02, thick=0.03, tex="carpet"),
            table("DiningTable", -3.5, -13.0, 3.4, 1.8, 0.78, WOOD, rgba(0.3, 0.2, 0.12)),
            cabinet("Dresser", 2.35, -6.0, 0.6, 2.4, 1.0, WOOD, rgba(0.35, 0.22, 0.14), rot=0),
            plant("PlantDining", -9.3, -21.2, rgba(0.8, 0.4, 0.3), rgba(0.35, 0.65, 0.3)),
            piece("Piano", -21.0, -0.95, 2.0, 0.8, 1.3, [
                part("Body", "box", [0, 0.65, 0], [2.0, 1.3, 0.6], rgba(0.1, 0.08, 0.08), smooth=0.7),
                part("Keys", "box", [0, 0.75, 0.38], [1.8, 0.06, 0.24], rgba(0.96, 0.96, 0.94))]),
            shelf("DenShelf", -24.55, -4.5, 1.6, 1.6, WOOD, BOOKS, rot=90)]
    # Garden.
    out += [hut("Shed", 21.5, 17.0, 5.0, 4.0, 2.4, rgba(0.5, 0.36, 0.25), rgba(0.3, 0.32, 0.35), rgba(0.35, 0.25, 0.15), rot=180),
            tree("Oak", 8.5, 18.0, 7.0, rgba(0.42, 0.28, 0.18), rgba(0.3, 0.55, 0.25)),
            tree("Apple", 21.0, 4.0, 5.5, rgba(0.42, 0.28, 0.18), rgba(0.38, 0.62, 0.28)),
            tree("Birch", 23.0, -20.0, 6.0, rgba(0.9, 0.9, 0.85), rgba(0.45, 0.7, 0.3)),
            piece("Barbecue", 4.2, 12.5, 1.0, 0.7, 1.0, [
                part("Bowl", "cylinder", [0, 0.8, 0], [0.9, 0.3, 0.6], rgba(0.12, 0.12, 0.12), smooth=0.6),
                part("Legs", "box", [0, 0.35, 0], [0.7, 0.7, 0.4], rgba(0.2, 0.2, 0.2))]),
            table("PatioTable", 7.0, 7.0, 1.6, 1.6, 0.74, rgba(0.95, 0.95, 0.95), rgba(0.8, 0.8, 0.8)),
            flat("PaddlingPool", 19.0, -18.5, 3.0, 3.0, rgba(0.35, 0.7, 0.95), thick=0.05, tex="water")]
    for i, (x, z, w) in enumerate([(8.0, 21.2, 6.0), (14.5, -21.2, 6.0), (24.2, 13.0, 1.2)]):
        out.append(flat(f"FlowerBed{i + 1}", x, z, w, 1.0 if w > 2 else 6.0, rgba(0.45, 0.32, 0.22), thick=0.08, tex="dirt"))
    for i, (x, z, c) in enumerate([(6.0, 21.2, (0.95, 0.35, 0.4)), (9.0, 21.2, (1.0, 0.85, 0.3)),
                                   (13.0, -21.2, (0.85, 0.45, 0.9)), (16.0, -21.2, (1.0, 0.6, 0.3))]):
        out.append(part(f"Flowers{i + 1}", "sphere", [x, 0.3, z], [1.2, 0.5, 0.8], rgba(*c), shadows=False))
    out.append(instance("templates/props/Fan.json", "Fan", -23.5, -20.5))

    # Lived in: the tables laid, the patio table with drinks, pictures in the living room.
    FRAME = rgba(0.35, 0.24, 0.15)
    out += [tabletop("KitchenTableLaid", -3.0, 11.0, 0.78, [("plate", -0.6, -0.35, rgba(0.96, 0.96, 0.94)),
                                                           ("plate", 0.6, 0.35, rgba(0.96, 0.96, 0.94)),
                                                           ("bowl", 0.0, 0.0, rgba(0.9, 0.55, 0.25)),
                                                           ("cup", 0.6, -0.35, rgba(0.3, 0.45, 0.75))]),
            tabletop("DiningTableLaid", -3.5, -13.0, 0.78, [("plate", -1.1, -0.5, rgba(0.96, 0.96, 0.94)),
                                                           ("plate", 1.1, -0.5, rgba(0.96, 0.96, 0.94)),
                                                           ("plate", -1.1, 0.5, rgba(0.96, 0.96, 0.94)),
                                                           ("plate", 1.1, 0.5, rgba(0.96, 0.96, 0.94)),
                                                           ("bottle", 0.0, 0.1, rgba(0.5, 0.15, 0.2)),
                                                           ("bowl", 0.4, -0.1, rgba(0.95, 0.9, 0.8))]),
            tabletop("CoffeeTableThings", -20.0, 17.0, 0.45, [("book", -0.4, 0.0, rgba(0.3, 0.45, 0.75)),
                                                             ("cup", 0.3, 0.1, rgba(0.96, 0.96, 0.94))]),
            tabletop("PatioDrinks", 7.0, 7.0, 0.74, [("bottle", 0.0, 0.0, rgba(0.95, 0.6, 0.2)),
                                                    ("cup", -0.35, 0.3, rgba(0.96, 0.96, 0.94)),
                                                    ("cup", 0.35, -0.3, rgba(0.96, 0.96, 0.94))]),
            picture("PictureSideboard", -12.0, 0.2, 1.5, 1.2, 0.8, FRAME,
                    [(rgba(0.45, 0.7, 0.9), 0.5, 0.7, 1.0, 0.6), (rgba(0.4, 0.65, 0.35), 0.5, 0.2, 1.0, 0.4)])]
    return out
