"""The apartment: a big family flat seen from a baby's height, in four rooms round a cross of walls
with wide doorways: the living room (where the intro plays), the kitchen, the bedroom and the
nursery, where the toy box (the home point) stands."""

from kit import *

FLOOR = rgba(0.74, 0.56, 0.38)
WALL = rgba(0.95, 0.9, 0.82)
TRIM = rgba(1.0, 1.0, 1.0)
SKIRT = rgba(0.52, 0.36, 0.24)
OAK = rgba(0.55, 0.37, 0.22)
WHITE = rgba(0.96, 0.96, 0.94)
STEEL = rgba(0.7, 0.72, 0.75)
BOOKS = [rgba(0.85, 0.3, 0.28), rgba(0.25, 0.5, 0.8), rgba(0.95, 0.75, 0.25), rgba(0.35, 0.65, 0.4)]

PLACE = {
    "name": "Apartment",
    "home": (13.0, 10.0),
    # Spawn 0 is the player's; the rest are the extra babies' (baby side).
    "baby_spawns": [(4.0, 4.5, 0), (2.5, 3.0, 20), (5.5, 3.0, -20), (2.0, 6.0, 60), (6.0, 6.5, -60),
                    (4.0, 2.0, 0), (1.0, 4.5, 90)],
    # Spawn 0 is the human player's; the rest are the goats' (human side).
    "human_spawns": [(4.0, 4.5, 0), (-9.0, -6.0, 45), (16.0, -9.0, -90), (-14.0, 8.0, 135), (12.0, 14.0, 180),
                     (-18.0, -14.0, 30), (8.0, -2.5, -60), (-6.0, 13.0, 160), (19.0, 3.5, -120),
                     (-2.0, -14.0, 10), (10.0, -16.0, 0)],
    "pickups": [(8.0, 12.5), (18.0, 6.0), (-1.5, 9.0), (9.0, -7.5), (-9.0, 4.0), (17.0, -14.5), (-19.0, 8.0),
                (-12.0, -4.0), (1.5, -16.0), (-9.5, 16.0), (-20.0, -3.0), (13.0, -2.0)],
    # Dad, Mom, Grandpa and the nanny start well away from the player.
    "human_sight": 8.0,
    "humans": [(16.5, -15.5, 0), (-11.0, 12.5, 90), (9.0, -13.0, 180), (-19.0, -1.5, 45)],
    "intro": (-10.0, -9.5, 0),
    "props": [("Vase", -19.5, -4.0), ("Vase", -4.0, -16.8), ("Vase", 17.5, -6.5), ("Bin", 19.8, -1.8),
              ("Vase", -12.0, 16.9), ("Bench", -17.0, 9.9), ("Vase", 5.5, 13.5), ("Bin", 20.8, 3.0),
              ("Vase", -6.5, 2.0), ("Bin", 6.5, -16.8)],
    # Baby side: coins from the start to the toy box and out to the kitchen door and the nursery's west
    # side, speed balls by the doors, a first-aid kit by the crib.
    "coin_trails": [[(7.2, 6.4), (9.6, 7.6)], [(12.0, 7.0), (8.5, 2.0), (8.0, -2.5)],
                    [(10.3, 9.4), (5.0, 8.3), (-1.0, 8.3)]],
    "speed_balls": [(7.0, -4.5), (-2.5, 8.5)],
    "health": [(17.0, 13.5, -30)],
    # Moving boxes stacked in the bedroom.
    "crates": [(-13.0, 6.0, 0)],
    "size": (44.0, 36.0),
    "sun": (52, -35),
    "fog": (40.0, 160.0),
}


def build():
    out = [ground("Ground", 44.6, 36.6, FLOOR, depth=1.0, tex="planks")]
    # Below and round the flat: the street far down and the towers of the city.
    out.append(part("Street", "box", [0, -6.0, 0], [220, 0.2, 220], rgba(0.42, 0.45, 0.42), shadows=False, tex="paving"))
    towers = [(-45, -35, 14, 26, (0.75, 0.7, 0.66)), (-40, 30, 12, 34, (0.62, 0.68, 0.76)),
              (40, 38, 16, 22, (0.82, 0.76, 0.62)), (48, -20, 12, 30, (0.7, 0.72, 0.8)),
              (0, 55, 20, 18, (0.66, 0.7, 0.64)), (10, -55, 18, 24, (0.8, 0.7, 0.68)),
              (-60, 5, 14, 20, (0.72, 0.66, 0.74)), (62, 12, 12, 26, (0.68, 0.74, 0.7))]
    for i, (x, z, w, h, c) in enumerate(towers):
        # A grid of windows on every face, a flat roof with its parapet and a plant room on top.
        out.append(part(f"Tower{i + 1}", "box", [x, -6 + h / 2.0, z], [w, h, w], rgba(*c), shadows=False, tex="facade"))
        out.append(part(f"TowerParapet{i + 1}", "box", [x, -6 + h + 0.3, z], [w + 0.4, 0.6, w + 0.4],
                        rgba(c[0] * 0.85, c[1] * 0.85, c[2] * 0.85), shadows=False, finish=None))
        out.append(part(f"TowerPlantRoom{i + 1}", "box", [x + w * 0.15, -6 + h + 1.2, z - w * 0.1],
                        [w * 0.35, 2.0, w * 0.3], rgba(0.7, 0.7, 0.72), shadows=False, finish=None))

    # Outer walls, low enough for the camera to look over into the rooms.
    H, h = 2.0, 1.4
    # Windows clear of the tall furniture and the pictures (metres along each wall, width).
    out += [wall("WallNorth", -22, 18, 22, 18, H, WALL, 0.3, TRIM, skirt=SKIRT, windows=[(3, 1.2), (19, 1.4), (38, 1.2)]),
            wall("WallSouth", -22, -18, 22, -18, H, WALL, 0.3, TRIM, skirt=SKIRT, windows=[(4, 1.2), (17, 1.4), (35, 1.2)]),
            wall("WallWest", -22, -18, -22, 18, H, WALL, 0.3, TRIM, skirt=SKIRT, windows=[(14, 1.2), (28, 1.2)]),
            wall("WallEast", 22, -18, 22, 18, H, WALL, 0.3, TRIM, skirt=SKIRT, windows=[(26, 1.4)])]
    out += walls_with_gaps("WallMid", "x", 0.0, -21.85, 21.85, [(-16, -12), (-2, 2), (6, 10)], h, WALL, 0.2, TRIM,
                           skirt=SKIRT, frame=TRIM)
    out += walls_with_gaps("WallKitchen", "z", 4.0, -17.85, -0.1, [(-11.5, -6.0)], h, WALL, 0.2, TRIM, skirt=SKIRT,
                           frame=TRIM)
    out += walls_with_gaps("WallNursery", "z", -4.0, 0.1, 17.85, [(6.0, 10.5)], h, WALL, 0.2, TRIM, skirt=SKIRT,
                           frame=TRIM)

    # Floors of each room.
    out += [flat("KitchenTiles", 13.0, -9.0, 17.6, 17.6, rgba(0.86, 0.86, 0.82), tex="tiles"),
            flat("BedroomCarpet", -13.0, 9.0, 17.5, 17.6, rgba(0.55, 0.66, 0.82), tex="carpet"),
            flat("NurseryMat", 11.0, 9.0, 12.0, 10.0, rgba(0.98, 0.8, 0.42), tex="carpet"),
            flat("LivingRug", -10.0, -9.5, 9.0, 6.0, rgba(0.78, 0.36, 0.34), tex="carpet"),
            flat("LivingRugBorder", -10.0, -9.5, 9.6, 6.6, rgba(0.95, 0.85, 0.6), thick=0.01)]

    # Living room, kept to its walls so the middle is clear for the intro.
    out += [sofa("Sofa", -20.8, -9.5, 4.2, rgba(0.3, 0.45, 0.7), rot=90, cushion=rgba(0.4, 0.58, 0.85)),
            cabinet("TvStand", -10.0, -17.35, 3.6, 0.6, 0.55, OAK, rgba(0.3, 0.2, 0.12)),
            piece("Tv", -10.0, -17.45, 2.6, 0.12, 2.0, [
                part("Screen", "box", [0, 1.3, 0], [2.6, 1.5, 0.1], rgba(0.05, 0.06, 0.08), emissive=rgba(0.05, 0.1, 0.25)),
                part("Foot", "box", [0, 0.6, 0], [0.5, 0.1, 0.3], rgba(0.1, 0.1, 0.1))]),
            shelf("Bookshelf", -20.9, -16.2, 1.8, 2.0, OAK, BOOKS, rot=90),
            sofa("Armchair", 1.8, -13.0, 1.3, rgba(0.85, 0.55, 0.3), rot=-90),
            lamp("FloorLamp", 2.8, -16.8, 1.7, rgba(0.2, 0.2, 0.2), rgba(1, 0.92, 0.7), rgba(0.6, 0.5, 0.3)),
            plant("PlantLiving", -20.9, -1.2, rgba(0.8, 0.45, 0.3), rgba(0.3, 0.62, 0.3)),
            plant("PlantHall", 2.8, -1.2, rgba(0.3, 0.45, 0.7), rgba(0.35, 0.68, 0.35), 0.8),
            table("SideTable", -20.8, -6.5, 0.7, 0.7, 0.55, OAK, OAK)]

    # Kitchen: counters along the east wall, a fridge, an island and the dining table.
    counters = [part("Cupboards", "box", [0, 0.44, 0], [0.7, 0.88, 12.0], WHITE),
                part("Worktop", "box", [0, 0.91, 0], [0.76, 0.06, 12.06], rgba(0.3, 0.3, 0.32), smooth=0.6),
                part("Sink", "box", [0, 0.93, -2.0], [0.5, 0.04, 0.8], STEEL, smooth=0.8),
                part("Hob", "box", [0, 0.945, 3.0], [0.55, 0.02, 0.7], rgba(0.08, 0.08, 0.08), smooth=0.7)]
    out += [piece("Counters", 21.45, -11.0, 0.76, 12.06, 0.95, counters),
            piece("Fridge", 21.2, -3.2, 0.9, 0.9, 2.0, [
                part("Body", "box", [0, 1.0, 0], [0.9, 2.0, 0.9], rgba(0.85, 0.88, 0.9), smooth=0.6),
                part("Handle", "box", [-0.47, 1.2, 0.3], [0.04, 0.6, 0.05], STEEL)]),
            cabinet("Island", 13.0, -12.5, 4.0, 1.3, 0.95, rgba(0.35, 0.5, 0.45), rgba(0.92, 0.92, 0.9)),
            table("DiningTable", 12.0, -4.5, 3.0, 1.6, 0.78, OAK, rgba(0.35, 0.22, 0.12)),
            cabinet("Sideboard", 17.0, -0.6, 3.6, 0.6, 0.9, rgba(0.35, 0.5, 0.45), rgba(0.92, 0.92, 0.9)),
            piece("Highchair", 15.2, -4.5, 0.6, 0.6, 1.1, [
                part("Legs", "box", [0, 0.35, 0], [0.5, 0.7, 0.5], rgba(0.95, 0.95, 0.95)),
                part("Seat", "box", [0, 0.8, 0], [0.55, 0.3, 0.55], rgba(0.4, 0.75, 0.95)),
                part("Tray", "box", [-0.3, 0.95, 0], [0.2, 0.05, 0.6], rgba(0.95, 0.95, 0.95))])]
    for i, (cx, cz) in enumerate([(11.0, -5.85), (13.0, -5.85), (11.0, -3.15), (13.0, -3.15)]):
        out.append(piece(f"Chair{i + 1}", cx, cz, 0.5, 0.5, 0.9, [
            part("Seat", "box", [0, 0.45, 0], [0.5, 0.06, 0.5], rgba(0.85, 0.3, 0.28)),
            part("Back", "box", [0, 0.7, 0.22 if cz > -4.5 else -0.22], [0.5, 0.5, 0.05], rgba(0.85, 0.3, 0.28)),
            part("Legs", "box", [0, 0.21, 0], [0.42, 0.42, 0.42], rgba(0.35, 0.22, 0.12))]))

    # Bedroom.
    out += [bed("Bed", -17.0, 13.5, 2.2, 2.6, OAK, rgba(0.95, 0.95, 1.0), rgba(0.9, 0.5, 0.55), rot=180),
            cabinet("Wardrobe", -21.35, 4.5, 1.0, 2.6, 2.1, rgba(0.62, 0.45, 0.32), rgba(0.55, 0.38, 0.26), rot=0),
            cabinet("Nightstand", -14.8, 16.9, 0.6, 0.5, 0.6, OAK, rgba(0.45, 0.3, 0.18)),
            table("Desk", -6.5, 16.8, 2.0, 0.9, 0.76, WHITE, rgba(0.5, 0.5, 0.55)),
            lamp("BedLamp", -14.8, 16.9, 0.5, rgba(0.9, 0.9, 0.9), rgba(1, 0.85, 0.6), rgba(0.5, 0.4, 0.25)),
            cabinet("Dresser", -9.0, 0.7, 3.0, 0.6, 1.0, rgba(0.62, 0.45, 0.32), rgba(0.55, 0.38, 0.26), handle=OAK),
            flat("BedRug", -17.0, 10.6, 3.2, 1.6, rgba(0.95, 0.92, 0.85), thick=0.03)]

    # Nursery.
    out += [piece("Crib", 19.8, 15.9, 1.6, 2.2, 1.1, [
                part("Base", "box", [0, 0.35, 0], [1.6, 0.3, 2.2], rgba(0.95, 0.95, 0.95)),
                part("Mattress", "box", [0, 0.55, 0], [1.5, 0.12, 2.1], rgba(0.65, 0.85, 0.95)),
                part("RailN", "box", [0, 0.8, -1.05], [1.6, 0.6, 0.06], rgba(0.95, 0.95, 0.95)),
                part("RailS", "box", [0, 0.8, 1.05], [1.6, 0.6, 0.06], rgba(0.95, 0.95, 0.95)),
                part("Mobile", "sphere", [0, 1.6, 0], [0.3, 0.3, 0.3], rgba(1.0, 0.8, 0.3), emissive=rgba(0.3, 0.25, 0.05))]),
            shelf("ToyShelf", 8.0, 17.45, 3.0, 1.3, rgba(0.95, 0.95, 0.95), [rgba(0.95, 0.5, 0.5), rgba(0.5, 0.8, 0.95)]),
            piece("Teddy", 0.5, 16.5, 1.2, 1.0, 1.3, [
                part("Body", "sphere", [0, 0.5, 0], [1.0, 1.0, 0.9], rgba(0.72, 0.5, 0.3), smooth=0.05),
                part("Head", "sphere", [0, 1.15, 0], [0.7, 0.65, 0.65], rgba(0.72, 0.5, 0.3), smooth=0.05),
                part("EarL", "sphere", [-0.28, 1.45, 0], [0.25, 0.25, 0.15], rgba(0.6, 0.4, 0.25)),
                part("EarR", "sphere", [0.28, 1.45, 0], [0.25, 0.25, 0.15], rgba(0.6, 0.4, 0.25)),
                part("Snout", "sphere", [0, 1.1, 0.3], [0.28, 0.22, 0.2], rgba(0.95, 0.85, 0.7))]),
            piece("RockingHorse", 19.0, 9.0, 0.5, 1.4, 1.1, [
                part("Body", "box", [0, 0.75, 0], [0.4, 0.4, 1.0], rgba(0.95, 0.6, 0.25)),
                part("Head", "box", [0, 1.05, 0.5], [0.3, 0.5, 0.35], rgba(0.95, 0.6, 0.25)),
                part("Rocker", "box", [0, 0.08, 0], [0.5, 0.12, 1.4], rgba(0.6, 0.3, 0.2))]),
            piece("PlayTent", 2.5, 11.0, 1.8, 1.8, 1.8, [
                part("Cloth", "cone", [0, 0.9, 0], [2.0, 1.8, 2.0], rgba(0.95, 0.45, 0.55), smooth=0.05),
                part("Flag", "box", [0, 1.9, 0], [0.05, 0.3, 0.05], rgba(1.0, 0.85, 0.3))]),
            piece("BallPit", 17.0, 3.5, 2.4, 2.4, 0.5, [
                part("Rim", "box", [0, 0.25, 0], [2.4, 0.5, 2.4], rgba(0.35, 0.6, 0.95))] + [
                part(f"Ball{i + 1}", "sphere", [-0.8 + (i % 4) * 0.53, 0.52, -0.7 + (i // 4) * 0.7], [0.35, 0.35, 0.35],
                     [rgba(0.95, 0.3, 0.3), rgba(1.0, 0.85, 0.25), rgba(0.3, 0.8, 0.4), rgba(0.95, 0.5, 0.8)][i % 4])
                for i in range(12)]),
            piece("BlockTower", -2.8, 13.5, 0.8, 0.8, 1.2, [
                part("Block1", "box", [0, 0.2, 0], [0.8, 0.4, 0.8], rgba(0.95, 0.3, 0.3)),
                part("Block2", "box", [0, 0.6, 0], [0.6, 0.4, 0.6], rgba(0.3, 0.6, 0.95), rot=(0, 20, 0)),
                part("Block3", "box", [0, 0.95, 0], [0.45, 0.3, 0.45], rgba(1.0, 0.85, 0.3), rot=(0, 40, 0))])]

    # Lived in: pictures on the walls, the table laid, pans on the hob, the desk in use.
    FRAME = rgba(0.3, 0.2, 0.12)
    art = [[(rgba(0.45, 0.7, 0.9), 0.5, 0.7, 1.0, 0.6), (rgba(0.4, 0.65, 0.35), 0.5, 0.2, 1.0, 0.4),
            (rgba(1.0, 0.85, 0.3), 0.75, 0.75, 0.18, 0.18)],
           [(rgba(0.9, 0.45, 0.4), 0.3, 0.5, 0.35, 0.7), (rgba(0.35, 0.5, 0.85), 0.7, 0.45, 0.4, 0.5)],
           [(rgba(0.95, 0.7, 0.3), 0.5, 0.5, 0.6, 0.6), (rgba(0.85, 0.35, 0.5), 0.5, 0.5, 0.3, 0.3)]]
    out += [picture("PictureLiving", -14.0, -17.8, 1.25, 1.4, 0.9, FRAME, art[0]),
            picture("PictureLiving2", -21.8, -12.8, 1.3, 0.8, 0.6, FRAME, art[1], rot=90),
            picture("PictureBedroom", -10.0, 17.8, 1.35, 1.2, 0.8, rgba(0.9, 0.9, 0.88), art[2], rot=180),
            picture("PictureNursery", 14.0, 17.8, 1.3, 1.0, 0.7, rgba(1.0, 0.75, 0.8), art[1], rot=180),
            picture("PictureKitchen", 8.0, -17.8, 1.3, 0.9, 0.7, WHITE, art[0]),
            tabletop("TableLaid", 12.0, -4.5, 0.78, [("plate", -0.9, -0.45, WHITE), ("plate", 0.9, -0.45, WHITE),
                                                    ("plate", -0.9, 0.45, WHITE), ("plate", 0.9, 0.45, WHITE),
                                                    ("bowl", 0.0, 0.0, rgba(0.9, 0.85, 0.7)),
                                                    ("cup", -0.55, -0.5, rgba(0.85, 0.3, 0.28)),
                                                    ("bottle", 0.35, 0.15, rgba(0.35, 0.6, 0.4))]),
            tabletop("Hob", 21.45, -8.0, 0.95, [("pot", 0.0, -0.15, STEEL), ("pot", 0.0, 0.25, rgba(0.85, 0.3, 0.25))]),
            tabletop("Worktop", 21.45, -14.0, 0.94, [("bowl", 0.0, 0.0, WHITE), ("bottle", 0.1, 0.9, rgba(0.9, 0.75, 0.3)),
                                                     ("box", 0.0, -1.2, rgba(0.95, 0.55, 0.3))]),
            tabletop("DeskThings", -6.5, 16.8, 0.76, [("book", -0.6, 0.0, rgba(0.25, 0.5, 0.8)),
                                                      ("book", -0.6, 0.02, rgba(0.95, 0.75, 0.25)),
                                                      ("cup", 0.5, 0.1, WHITE), ("box", 0.1, -0.1, rgba(0.2, 0.2, 0.22))]),
            tabletop("IslandThings", 13.0, -12.5, 0.95, [("bowl", -1.0, 0.0, rgba(0.35, 0.5, 0.45)),
                                                         ("bottle", 0.8, 0.2, rgba(0.6, 0.35, 0.2)),
                                                         ("cup", 1.2, -0.2, rgba(0.95, 0.75, 0.25))]),
            tabletop("SideTableThings", -20.8, -6.5, 0.55, [("book", 0.0, 0.0, rgba(0.85, 0.3, 0.28)),
                                                            ("cup", 0.15, 0.15, WHITE)])]
    return out
