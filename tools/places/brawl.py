"""The brawl: the ring that stands in the playground, the fighters, their team badges and hit sparks,
and the playground's brawl level (map 4's finale).

Rules of the level (BrawlStage): knock each of the four rivals down twice (the second time they stay
down); three falls of your own, or the clock, and the level is lost."""

from kit import group, instance, obj, part, rgba, piece, flat

RING = (10.7, -10.5)  # the ring's centre in the playground, clear of the paths, pickups and the tile floor
RING_HALF = 3.8       # metres from the centre to the ropes
POST = 0.22
FIGHTER_LAYER = 29    # the fighters' own bodies: their fallen ragdolls (layer 31) pass through them
TIME = 150.0
PRIZE = 250
KNOCKDOWNS_TO_OUT = 2
KNOCKDOWNS_TO_LOSE = 3
OBJECTIVE = "Knock every rival down twice within 2:30. Fall three times and you lose."

MAT = rgba(0.2, 0.38, 0.78)
APRON = rgba(0.95, 0.95, 0.97)
ROPE = rgba(0.95, 0.2, 0.2)
CORNER_COLOURS = [rgba(0.2, 0.45, 0.95), rgba(0.95, 0.25, 0.2), rgba(0.95, 0.95, 0.97), rgba(0.95, 0.95, 0.97)]

# Player first (blue team 0), then the rivals (red team 1): their look and where they start in the ring.
PLAYER = ("Marty", 0.0, -2.6, 0)
RIVALS = [("Carlas", -2.4, 2.2, 150), ("Juliea", 2.4, 2.2, -150), ("Carlas", -2.8, -0.4, 100),
          ("Juliea", 2.8, -0.4, -100)]


def ring():
    """The brawl stage: a mat with a white apron, four corner posts (solid) and three ropes a side
    (looks only: the stage keeps the fighters in; a flying ragdoll may go through)."""
    cx, cz = RING
    h = RING_HALF
    parts = [flat("Apron", 0, 0, 2 * h + 0.8, 2 * h + 0.8, APRON, thick=0.03),
             flat("Mat", 0, 0, 2 * h, 2 * h, MAT, y=0.031, thick=0.01)]
    corners = [(-h, -h), (h, h), (-h, h), (h, -h)]
    posts = []
    for i, (x, z) in enumerate(corners):
        posts.append(piece(f"Post{i + 1}", x, z, POST, POST, 1.3, [
            part("Pole", "cylinder", [0, 0.65, 0], [POST, 1.3, POST], rgba(0.75, 0.76, 0.8), smooth=0.6),
            part("Pad", "cylinder", [0, 0.8, 0], [POST + 0.08, 0.7, POST + 0.08], CORNER_COLOURS[i])]))
    ropes = []
    for k, y in enumerate((0.45, 0.75, 1.05)):
        ropes += [part(f"RopeNorth{k + 1}", "box", [0, y, h], [2 * h, 0.045, 0.045], ROPE, shadows=False),
                  part(f"RopeSouth{k + 1}", "box", [0, y, -h], [2 * h, 0.045, 0.045], ROPE, shadows=False),
                  part(f"RopeEast{k + 1}", "box", [h, y, 0], [0.045, 0.045, 2 * h], ROPE, shadows=False),
                  part(f"RopeWest{k + 1}", "box", [-h, y, 0], [0.045, 0.045, 2 * h], ROPE, shadows=False)]
    return group("BrawlRing", parts + posts + ropes, cx, cz)


# ---- the fighters --------------------------------------------------------------------------------

# Bones of the characters built like "Marty": (part, bone name, parent, shape, centre, size, mass).
# Centres are in the fighter's space at rest; the joints sit at the parts' pivots. Heavy for their
# size (130 kg in all): a punch's push sends a fighter sliding a metre or two, not out over the ropes.
BONES = [
    ("Body", "Hips", -1, "box", [0, 1.15, 0], [0.36, 0.62, 0.26], 60.0),
    ("Head", "Head", 0, "sphere", [0, 1.68, 0], [0.15], 12.0),
    ("ArmL", "ArmL", 0, "capsule", [-0.235, 1.17, 0], [0.075, 0.62], 9.0),
    ("ArmR", "ArmR", 0, "capsule", [0.235, 1.17, 0], [0.075, 0.62], 9.0),
    ("LegL", "LegL", 0, "capsule", [-0.1, 0.47, 0], [0.095, 0.86], 20.0),
    ("LegR", "LegR", 0, "capsule", [0.1, 0.47, 0], [0.095, 0.86], 20.0),
]


def bone(name, shape, centre, size, mass):
    if shape == "box":
        collider = {"type": "BoxCollider", "fields": {"size": size, "friction": 0.8}}
    elif shape == "sphere":
        collider = {"type": "SphereCollider", "fields": {"radius": size[0], "friction": 0.8}}
    else:
        collider = {"type": "CapsuleCollider", "fields": {"radius": size[0], "height": size[1], "friction": 0.8}}
    return obj(f"Bone{name}", centre, components=[
        {"type": "Rigidbody", "fields": {"mass": mass, "drag": 0.2, "angularDrag": 0.6}}, collider])


def fighter(root, look, tag, team, badge, rival):
    bones = [bone(name, shape, centre, size, mass) for _, name, _, shape, centre, size, mass in BONES]
    mixer_bones = [{"part": p, "body": f"{root}/Ragdoll/Bone{name}", "parent": parent}
                   for p, name, parent, *_ in BONES]
    hit = {"IsPlayer": not rival, "canDie": True, "hitBodyParts": [f"{root}/Ragdoll/Bone{name}" for _, name, *_ in BONES],
           "head": f"{root}/Ragdoll/BoneHead", "hitParticle": "templates/brawl/HitSpark.json",
           "ColourCanvasTemplate": f"templates/brawl/{badge}.json"}
    components = [
        {"type": "Rigidbody", "fields": {"mass": 70, "drag": 0.5, "angularDrag": 0.05, "constraints": 112}},
        {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.32, "height": 1.8, "friction": 0.2}},
        {"type": "RagdollMixer", "fields": {"bones": mixer_bones}},
        {"type": "HitController", "fields": hit},
        {"type": "FighterController", "fields": {"TeamNum": team, "animator": f"{root}/Look", "lookAt": True,
                                                 "aiControlled": rival}},
        {"type": "FistStrike", "fields": {}},
    ]
    if rival:
        components.append({"type": "BrawlerAI", "fields": {}})
    else:
        components.append({"type": "PlayerRunStats"})  # the run's counts: a brawl is a level played too
    children = [
        instance(f"templates/characters/{look}.json", "Look", 0, 0,
                 overrides={"": {"Animator": {"controller": "animators/fighter.json"}}}),
        obj("CameraTarget", [0, 1.5, 0]),
        obj("Ragdoll", children=bones),
    ]
    o = obj(root, components=components, children=children, tag=tag)
    o["layer"] = FIGHTER_LAYER
    return {"objects": [o]}


def badge(name, colour):
    """The floating team colour over a fighter's head: a gem with a point towards it."""
    glow = [c * 0.45 for c in colour[:3]] + [1.0]
    return {"objects": [obj(name, [0, 2.2, 0], components=[{"type": "lookatcamera"}], children=[
        part("Gem", "sphere", [0, 0.06, 0], [0.2, 0.16, 0.2], colour, smooth=0.7, emissive=glow, shadows=False),
        part("Point", "cone", [0, -0.07, 0], [0.14, 0.14, 0.14], colour, rot=(180, 0, 0), emissive=glow, shadows=False)])]}


def hit_spark():
    return {"objects": [{"name": "HitSpark", "components": [
        {"type": "ParticleSystem", "fields": {
            "looping": False, "duration": 0.5, "rateOverTime": 0, "bursts": [{"time": 0, "count": 14}],
            "startLifetime": [0.15, 0.35], "startSpeed": [2.0, 4.5], "startSize": [0.06, 0.14],
            "startColor": [1.0, 0.95, 0.6, 1], "startColorMax": [1.0, 0.6, 0.2, 1], "gravityModifier": 0.3,
            "shape": "Sphere", "shapeRadius": 0.08, "simulationSpace": "World", "blendMode": "Additive",
            "colorOverLifetimeEnd": [1, 0.4, 0.1, 0], "sizeOverLifetime": [1.0, 0.2]}},
        {"type": "destroyMe", "fields": {"deathtimer": 0.6}}]}]}


def templates():
    """Every template of the brawl, by path under assets/."""
    out = {"templates/brawl/PlayerFighter.json": fighter("PlayerFighter", PLAYER[0], "Player", 0, "TeamBadgeBlue", False),
           "templates/brawl/TeamBadgeBlue.json": badge("TeamBadgeBlue", rgba(0.25, 0.55, 1.0)),
           "templates/brawl/TeamBadgeRed.json": badge("TeamBadgeRed", rgba(1.0, 0.25, 0.2)),
           "templates/brawl/HitSpark.json": hit_spark()}
    for look in sorted({r[0] for r in RIVALS}):
        out[f"templates/brawl/Rival{look}.json"] = fighter(f"Rival{look}", look, "Enemy", 1, "TeamBadgeRed", True)
    return out


# ---- the level -----------------------------------------------------------------------------------


def pill(name, y, icon, icon_colour, label, text):
    return obj(name, components=[
        {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                             "anchoredPosition": [36, y], "sizeDelta": [300, 84]}},
        {"type": "Image", "fields": {"color": [0.07, 0.09, 0.19, 0.8], "cornerRadius": 42, "raycastTarget": False}},
        {"type": "Outline", "fields": {"effectColor": [1, 1, 1, 0.18], "effectDistance": [3, 3]}}], children=[
        obj(f"{name}Icon", components=[
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                                 "anchoredPosition": [12, 0], "sizeDelta": [68, 68]}},
            {"type": "Image", "fields": {"color": icon_colour, "cornerRadius": 34, "raycastTarget": False}},
            {"type": "Outline", "fields": {"effectColor": [1, 1, 1, 0.85], "effectDistance": [3, 3]}}], children=[
            obj("Glyph", components=[
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 1],
                                                     "sizeDelta": [0, -2]}},
                {"type": "Text", "fields": {"text": icon, "fontSize": 34, "color": [1, 1, 1, 1], "bold": True,
                                            "raycastTarget": False}}])]),
        obj(label, components=[
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [35, 0],
                                                 "sizeDelta": [-118, 0]}},
            {"type": "Text", "fields": {"text": text, "fontSize": 44, "color": [1, 1, 1, 1], "bold": True,
                                        "raycastTarget": False}},
            {"type": "Outline", "fields": {"effectColor": [0, 0, 0, 0.3], "effectDistance": [2, 2]}}])])


def hud():
    return obj("BrawlHud", active=False, components=[
        {"type": "Canvas", "fields": {"sortingOrder": -1}},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                                            "matchWidthOrHeight": 0.5}}], children=[
        pill("KnockoutPill", -176, "KO", [0.95, 0.3, 0.25, 1], "KnockoutText", f"0 / {len(RIVALS)}"),
        pill("LivesPill", -272, "\u2665", [0.3, 0.55, 1.0, 1], "LivesText", " ".join(["\u2665"] * KNOCKDOWNS_TO_LOSE))])


def touch_button(name, button, icon, caption, x, y, size, colour, edge, keyboard, gamepad):
    """A round on-screen button that holds `button` while pressed, its key or pad button shown on it
    when that device is in use."""
    return obj(name, components=[
        {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [x, y],
                                             "sizeDelta": [size, size]}},
        {"type": "Image", "fields": {"color": colour, "cornerRadius": size / 2.0}},
        {"type": "Outline", "fields": {"effectColor": edge, "effectDistance": [6, 6]}},
        {"type": "TouchButton", "fields": {"buttonName": button}},
        {"type": "DevicePrompt", "fields": {"target": f"Level/BrawlButtons/{name}/Icon", "keyboard": keyboard,
                                            "gamepad": gamepad}}], children=[
        obj("Icon", components=[
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 3],
                                                 "sizeDelta": [-36, -6]}},
            {"type": "Text", "fields": {"text": icon, "fontSize": int(size * 0.5), "bestFit": True, "minSize": 20,
                                        "maxSize": int(size * 0.5), "horizontalOverflow": "Overflow",
                                        "color": [1, 1, 1, 1], "bold": True, "raycastTarget": False}},
            {"type": "Outline", "fields": {"effectColor": [0, 0, 0, 0.3], "effectDistance": [3, 3]}}]),
        obj("Caption", components=[
            {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 1],
                                                 "anchoredPosition": [0, -6], "sizeDelta": [260, 40]}},
            {"type": "Text", "fields": {"text": caption, "fontSize": 28, "color": [1, 1, 1, 1], "bold": True,
                                        "raycastTarget": False}},
            {"type": "Outline", "fields": {"effectColor": [0, 0, 0, 0.55], "effectDistance": [2, 2]}}])])


def buttons():
    """Punch and run, where the side's jump and speed buttons stand (the brawl hides those), above
    the HUD's drag area so a finger reaches them."""
    return obj("BrawlButtons", active=False, components=[
        {"type": "Canvas", "fields": {"sortingOrder": 1}},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                                            "matchWidthOrHeight": 0.5}}], children=[
        touch_button("PunchButton", "Fire1", "\u270A", "PUNCH", -175, 200, 230, [0.92, 0.3, 0.25, 1.0],
                     [0.55, 0.12, 0.1, 1.0], "{Fire1}", "{Fire1}"),
        touch_button("RunButton", "Fire3", "\u00BB", "RUN", -445, 165, 170, [1.0, 0.6, 0.16, 1.0],
                     [0.76, 0.37, 0.05, 1.0], "{Fire3}", "{Fire3}")])


def level_template(light):
    """The brawl level, placed in the playground: its LvlManager (clock, prize, the side's character at
    the ring, which the stage puts away), the stage with its rules, the fighters and the counters."""
    cx, cz = RING
    px, pz = cx + PLAYER[1], cz + PLAYER[2]
    fighters = [instance("templates/brawl/PlayerFighter.json", "PlayerFighter", px, pz, rot=PLAYER[3])]
    for i, (look, x, z, rot) in enumerate(RIVALS):
        fighters.append(instance(f"templates/brawl/Rival{look}.json", f"Rival{i + 1}", cx + x, cz + z, rot=rot))
    stage = {
        "PlayerFighter": "Level/Fighters/PlayerFighter",
        "Opponents": [f"Level/Fighters/Rival{i + 1}" for i in range(len(RIVALS))],
        "PlayerCameraTarget": "Level/Fighters/PlayerFighter/CameraTarget",
        "RingCentre": "Level/RingCentre",
        "ringHalfSize": [RING_HALF - 0.35, RING_HALF - 0.35],
        "knockdownsToOut": KNOCKDOWNS_TO_OUT,
        "knockdownsToLose": KNOCKDOWNS_TO_LOSE,
        "BrawlHud": "Level/BrawlHud",
        "BrawlButtons": "Level/BrawlButtons",
        "KnockoutText": "Level/BrawlHud/KnockoutPill/KnockoutText",
        "LivesText": "Level/BrawlHud/LivesPill/LivesText",
    }
    fields = {
        "SpawnPos": ["Level/SpawnPos/Spawn0"],
        "PickupPos": [],
        "_skyboxes": ["Day", "Sunset", "Overcast", "Night"],
        "Mode": "_1v1",
        "BreakableItems": 0,
        "totaltime": TIME,
        "LevelPrize": PRIZE,
        "CollectTextObj": OBJECTIVE,
    }
    children = [obj("SpawnPos", children=[obj("Spawn0", [px, 0, pz])]),
                obj("RingCentre", [cx, 0, cz]),
                obj("Fighters", children=fighters),
                hud(),
                buttons(),
                light]
    level = obj("Level", active=False, components=[{"type": "LvlManager", "fields": fields},
                                                   {"type": "BrawlStage", "fields": stage}], children=children)
    return {"objects": [level]}
