"""Building blocks for the places: scene-file objects made of primitives.

Sizes are metres; a piece stands on the floor at (x, z) unless `y` says otherwise; `rot` turns it
about the vertical axis in degrees. Solid pieces carry the "Obstacle" tag, a box collider and a
navigation-mesh blocker sized to the same footprint, so what a player bumps into is also what the
humans and goats walk round.
"""

import json
import math
import os

_PROPS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "props")
with open(os.path.join(_PROPS, "textures.json")) as _f:
    _TEXTURES = json.load(_f)
# Metres one repeat of each tiling picture covers, so a floor keeps its planks' width whatever its size.
TILE = {t["name"]: t["tile"] for t in _TEXTURES["tiling"]}
ATLAS = "props/textures/" + _TEXTURES["atlas"]["name"] + ".png"
FINISHES = _TEXTURES["atlas"]["cells"]

# The primitive meshes: a 1 m box, a 1 m sphere, a cylinder 2 m tall and 1 m across, a cone 1 m tall
# and 1 m across, all centred on the origin.


def rgba(r, g, b, a=1.0):
    return [round(r, 3), round(g, 3), round(b, 3), a]


def material(color, smooth=None, emissive=None, texture=None, tiling=None):
    m = {"color": color}
    if smooth is not None:
        m["smoothness"] = smooth
    if emissive is not None:
        m["emissive"] = emissive
    if texture:
        m["texture"] = texture
    if tiling:
        m["tiling"] = [round(float(t), 3) for t in tiling]
    return m


def surface(tex, w, d):
    """The texture and tiling of a tiling picture over a face w × d metres."""
    if tex is None:
        return None, None
    if tex not in TILE:
        raise ValueError(f"no tiling picture \"{tex}\" in tools/props/textures.json")
    return f"props/textures/{tex}.png", (max(w / TILE[tex], 1.0), max(d / TILE[tex], 1.0))


def renderer(mesh, color, smooth=None, emissive=None, shadows=True, texture=None, tiling=None):
    fields = {"mesh": mesh, "material": material(color, smooth, emissive, texture, tiling)}
    if not shadows:
        fields["castShadows"] = False
    return {"type": "MeshRenderer", "fields": fields}


def _round(v):
    return [round(float(c), 3) for c in v]


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, tag=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None and any(abs(c) > 1e-9 for c in position):
        o["position"] = _round(position)
    if rotation is not None and any(abs(c) > 1e-9 for c in rotation):
        o["rotation"] = _round(rotation)
    if scale is not None:
        o["scale"] = _round(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def group(name, children, x=0.0, z=0.0, y=0.0, rot=0.0):
    return obj(name, [x, y, z], [0, rot, 0], children=children)


def instance(template, name, x, z, y=0.0, rot=0.0, **extra):
    o = {"template": template, "name": name}
    if any(abs(c) > 1e-9 for c in (x, y, z)):
        o["position"] = _round([x, y, z])
    if abs(rot) > 1e-9:
        o["rotation"] = _round([0, rot, 0])
    o.update(extra)
    return o


# ---- looks only ------------------------------------------------------------------------------------


def cm(v):
    return int(round(v * 100.0))


def bevel_mesh(size, finish, standing):
    """The generated chamfered box of this size (tools/make_props.py builds one per name)."""
    w, h, d = (max(cm(v), 1) for v in size)
    r = max(1, min(3, int(round(min(w, h, d) * 0.2))))
    return f"props/meshes/{finish}-{w}x{h}x{d}-r{r}{'-c' if standing else ''}.obj"


def part(name, mesh, pos, size, color, rot=(0, 0, 0), smooth=None, emissive=None, shadows=True, finish="painted",
         tex=None):
    """A visible primitive with no collider. `size` is the extent in metres on each axis.

    A box of furniture size (over 0.3 m) becomes a chamfered mesh textured with its `finish` from the furniture
    atlas (None keeps the sharp primitive); one whose foot is on the floor darkens towards it. `tex`
    names a tiling picture instead, for big or flat surfaces."""
    sx, sy, sz = size
    if mesh == "box" and tex is None and finish and max(size) > 6.0:
        tex = "plaster"  # too big for one atlas cell: a tiling picture keeps its grain at scale
    # Small things keep the 12-triangle box: a chamfer that small does not show, its triangles would.
    if mesh == "box" and tex is None and finish and min(size) >= 0.03 and max(size) >= 0.3:
        if finish not in FINISHES:
            raise ValueError(f"{name}: no finish \"{finish}\" in the furniture atlas")
        standing = pos[1] - sy / 2.0 < 0.03
        comp = renderer(bevel_mesh(size, finish, standing), color, smooth, emissive, shadows, ATLAS)
        return obj(name, pos, list(rot), None, [comp])
    scale = [sx, sy / 2.0, sz] if mesh in ("cylinder", "capsule") else [sx, sy, sz]
    # A slab shows its top, anything taller its sides.
    span = (sx, sz) if sy <= min(sx, sz) else (max(sx, sz), sy)
    texture, tiling = surface(tex, *span)
    return obj(name, pos, list(rot), scale, [renderer(mesh, color, smooth, emissive, shadows, texture, tiling)])


def flat(name, x, z, w, d, color, y=0.0, rot=0.0, thick=0.02, tex=None):
    """A rug, a path or a painted patch: a thin slab lifted clear of the floor so it never flickers."""
    return part(name, "box", [x, y + 0.006 + thick / 2.0, z], [w, thick, d], color, (0, rot, 0), shadows=False,
                finish=None, tex=tex)


# ---- solid pieces ----------------------------------------------------------------------------------


def blocker_components(center, size):
    return [
        {"type": "BoxCollider", "fields": {"size": _round(size), "center": _round(center)}},
        {"type": "NavMeshSource", "fields": {"size": _round(size), "center": _round(center), "walkable": False}},
    ]


def solid(name, x, z, w, d, h, color, y=0.0, rot=0.0, mesh="box", smooth=None, emissive=None, tex=None):
    """One primitive that blocks: a wall, a counter, a rock. Its collider is the box round it."""
    scale = [w, h / 2.0, d] if mesh in ("cylinder", "capsule") else [w, h, d]
    unit = [1, 2, 1] if mesh in ("cylinder", "capsule") else [1, 1, 1]
    texture, tiling = surface(tex, w, d)
    comps = [renderer(mesh, color, smooth, emissive, texture=texture, tiling=tiling)]
    comps += blocker_components([0, 0, 0], unit)
    return obj(name, [x, y + h / 2.0, z], [0, rot, 0], scale, comps, tag="Obstacle")


def piece(name, x, z, w, d, h, parts, rot=0.0, y=0.0):
    """A piece of furniture or a building: one blocking box w × h × d over its footprint, drawn by
    `parts` (children in the piece's own space, the floor at y = 0)."""
    return obj(name, [x, y, z], [0, rot, 0], None, blocker_components([0, h / 2.0, 0], [w, h, d]), parts,
               tag="Obstacle")


def ground(name, w, d, color, x=0.0, z=0.0, depth=0.5, tex=None):
    """Walkable floor whose top is at y = 0."""
    texture, tiling = surface(tex, w, d)
    comps = [
        renderer("box", color, smooth=0.1, texture=texture, tiling=tiling),
        {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
        {"type": "NavMeshSource", "fields": {"size": [1, 1, 1], "walkable": True}},
    ]
    return obj(name, [x, -depth / 2.0, z], None, [w, depth, d], comps, tag="Ground")


SKIRTING = 0.12  # metres: the board along a wall's foot
WINDOW_GLASS = rgba(0.62, 0.76, 0.88)


def wall_window(i, at, width, h, thick, trim):
    """A window through a wall at `at` metres along it from its middle: a frame proud of both faces,
    glass prouder still inside it, a cross bar and a sill. Looks only."""
    bottom, top = h * 0.45, h * 0.88
    wh, wy = top - bottom, (top + bottom) / 2.0
    return [part(f"WindowFrame{i}", "box", [at, wy, 0], [width + 0.16, wh + 0.16, thick + 0.04], trim, finish=None),
            part(f"WindowGlass{i}", "box", [at, wy, 0], [width, wh, thick + 0.06], WINDOW_GLASS, smooth=0.85,
                 finish=None),
            part(f"WindowBar{i}", "box", [at, wy, 0], [0.05, wh, thick + 0.08], trim, finish=None),
            part(f"WindowSill{i}", "box", [at, bottom - 0.1, 0], [width + 0.3, 0.06, thick + 0.18], trim,
                 finish=None)]


def wall(name, x0, z0, x1, z1, h, color, thick=0.25, trim=None, tex="plaster", skirt=None, windows=()):
    """A straight wall from (x0, z0) to (x1, z1), optionally with a cap strip along its top, a skirting
    board along its foot on both faces and windows [(metres from its start, width)]."""
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = -math.degrees(math.atan2(z1 - z0, x1 - x0))
    cx, cz = (x0 + x1) / 2.0, (z0 + z1) / 2.0
    texture, tiling = surface(tex, length, h)
    parts = [obj("Face", [0, h / 2.0, 0], None, [length, h, thick], [renderer("box", color, texture=texture,
                                                                             tiling=tiling)])]
    if trim:
        parts.append(part("Cap", "box", [0, h + 0.04, 0], [length + 0.02, 0.08, thick + 0.08], trim, finish=None))
    if skirt:
        # One box a little thicker than the wall shows a board on both faces for 12 triangles.
        parts.append(part("Skirting", "box", [0, SKIRTING / 2.0, 0], [length, SKIRTING, thick + 0.04], skirt,
                          finish=None, shadows=False))
    for i, (at, width) in enumerate(windows):
        parts += wall_window(i + 1, at - length / 2.0, width, h, thick, trim or rgba(0.96, 0.96, 0.94))
    return piece(name, cx, cz, length, thick, h, parts, rot=yaw)


def door_frame(name, axis, fixed, at, h, thick, color):
    """A jamb at the end of a wall beside a doorway: a post a little proud of the wall and above its
    cap, so the gap reads as a doorway rather than a missing piece. Looks only."""
    x, z = (at, fixed) if axis == "x" else (fixed, at)
    size = [0.12, h + 0.14, thick + 0.08] if axis == "x" else [thick + 0.08, h + 0.14, 0.12]
    return part(name, "box", [x, (h + 0.14) / 2.0, z], size, color, finish=None)


def walls_with_gaps(prefix, axis, fixed, start, end, gaps, h, color, thick=0.25, trim=None, tex="plaster",
                    skirt=None, frame=None):
    """Wall segments along x (axis "x", at z = fixed) or along z, leaving `gaps` [(from, to)] open; a
    `frame` colour puts a jamb at both sides of each doorway."""
    out = []
    cursor = start
    pieces = []
    for g0, g1 in sorted(gaps) + [(end, end)]:
        if g0 > cursor + 0.05:
            pieces.append((cursor, g0))
        cursor = max(cursor, g1)
    for i, (a, b) in enumerate(pieces):
        if axis == "x":
            out.append(wall(f"{prefix}{i + 1}", a, fixed, b, fixed, h, color, thick, trim, tex, skirt))
        else:
            out.append(wall(f"{prefix}{i + 1}", fixed, a, fixed, b, h, color, thick, trim, tex, skirt))
    if frame:
        # Jambs sit just inside the wall's ends, so the doorway keeps its full width.
        jambs = []
        for i, (a, b) in enumerate(pieces):
            if a > start + 0.05:
                jambs.append(door_frame(f"Jamb{i + 1}A", axis, fixed, a + 0.06, h, thick, frame))
            if b < end - 0.05:
                jambs.append(door_frame(f"Jamb{i + 1}B", axis, fixed, b - 0.06, h, thick, frame))
        if jambs:
            out.append(obj(f"{prefix}Doorways", children=jambs))
    return out


# ---- common furniture and outdoor things -----------------------------------------------------------


def table(name, x, z, w, d, h, top, legs, rot=0.0):
    t = 0.06
    lx, lz = w / 2.0 - 0.08, d / 2.0 - 0.08
    parts = [part("Top", "box", [0, h - t / 2.0, 0], [w, t, d], top, smooth=0.4, finish="wood"),
             # A rail under the top, set in from the edge, so the table reads as joined, not floating.
             part("Apron", "box", [0, h - t - 0.05, 0], [w - 0.14, 0.1, d - 0.14], legs, finish="wood")]
    for i, (sx, sz) in enumerate([(1, 1), (1, -1), (-1, 1), (-1, -1)]):
        parts.append(part(f"Leg{i + 1}", "box", [sx * lx, (h - t) / 2.0, sz * lz], [0.08, h - t, 0.08], legs,
                          finish="wood"))
    return piece(name, x, z, w, d, h, parts, rot)


def sofa(name, x, z, w, color, rot=0.0, cushion=None):
    d, h = 1.0, 0.85
    cushion = cushion or color
    parts = [
        part("Base", "box", [0, 0.24, 0.05], [w, 0.36, d - 0.1], color, finish="fabric"),
        part("Back", "box", [0, 0.6, -d / 2.0 + 0.12], [w, 0.6, 0.24], color, finish="fabric"),
        part("ArmL", "box", [-w / 2.0 + 0.12, 0.5, 0.05], [0.26, 0.4, d - 0.1], color, finish="fabric"),
        part("ArmR", "box", [w / 2.0 - 0.12, 0.5, 0.05], [0.26, 0.4, d - 0.1], color, finish="fabric"),
    ]
    # Seat and back cushions side by side, a finger's gap apart, so the seams show.
    inner = w - 0.52
    n = max(1, int(round(inner / 0.7)))
    cw = inner / n
    for i in range(n):
        cx = -inner / 2.0 + cw * (i + 0.5)
        parts.append(part(f"Cushion{i + 1}", "box", [cx, 0.5, 0.1], [cw - 0.03, 0.16, d - 0.36], cushion, smooth=0.1,
                          finish="fabric"))
        parts.append(part(f"BackCushion{i + 1}", "box", [cx, 0.72, -d / 2.0 + 0.3], [cw - 0.03, 0.4, 0.14], cushion,
                          smooth=0.1, finish="fabric"))
    for i, sx in enumerate((-1, 1)):
        for j, sz in enumerate((-1, 1)):
            parts.append(part(f"Foot{i * 2 + j + 1}", "box", [sx * (w / 2.0 - 0.1), 0.03, sz * (d / 2.0 - 0.12) + 0.05],
                              [0.08, 0.06, 0.08], rgba(0.2, 0.14, 0.1), finish="wood"))
    return piece(name, x, z, w, d, h, parts, rot)


def bed(name, x, z, w, l, frame, sheet, pillow, rot=0.0):
    parts = [
        part("Frame", "box", [0, 0.2, 0], [w, 0.4, l], frame, finish="wood"),
        part("Mattress", "box", [0, 0.5, 0.05], [w - 0.1, 0.2, l - 0.2], sheet, smooth=0.05, finish="fabric"),
        part("Duvet", "box", [0, 0.62, 0.3], [w - 0.04, 0.08, l - 0.9], pillow, smooth=0.05, finish="fabric"),
        part("PillowL", "box", [-w * 0.22, 0.66, -l / 2.0 + 0.4], [w * 0.4, 0.14, 0.42], sheet, smooth=0.05,
             finish="fabric"),
        part("PillowR", "box", [w * 0.22, 0.66, -l / 2.0 + 0.4], [w * 0.4, 0.14, 0.42], sheet, smooth=0.05,
             finish="fabric"),
        part("Head", "box", [0, 0.6, -l / 2.0 + 0.04], [w, 1.2, 0.08], frame, finish="wood"),
        part("Foot", "box", [0, 0.35, l / 2.0 - 0.04], [w, 0.7, 0.08], frame, finish="wood"),
    ]
    return piece(name, x, z, w, l, 1.2, parts, rot)


def shelf(name, x, z, w, h, wood, books, rot=0.0, d=0.4):
    parts = [part("Back", "box", [0, h / 2.0, -d / 2.0 + 0.02], [w, h, 0.04], wood, finish="wood"),
             part("SideL", "box", [-w / 2.0 + 0.02, h / 2.0, 0], [0.04, h, d], wood, finish="wood"),
             part("SideR", "box", [w / 2.0 - 0.02, h / 2.0, 0], [0.04, h, d], wood, finish="wood")]
    rows = max(1, int(h / 0.45))
    for r in range(rows + 1):
        parts.append(part(f"Board{r + 1}", "box", [0, 0.03 + r * (h - 0.06) / rows, 0], [w, 0.05, d], wood,
                          finish="wood"))
    for r in range(rows):
        # Books of a few heights, leaning a little, so a shelf never reads as one block of colour.
        base = 0.06 + r * (h - 0.06) / rows
        bx = -w / 2.0 + 0.08
        i = 0
        while bx < w / 2.0 - 0.2:
            bw = 0.07 + 0.05 * ((i * 7 + r * 3) % 4) / 3.0
            bh = min(0.22 + 0.06 * ((i * 5 + r) % 3), (h - 0.06) / rows - 0.08)
            c = books[(i + r) % len(books)]
            parts.append(part(f"Book{r + 1}_{i + 1}", "box", [bx + bw / 2.0, base + bh / 2.0, 0.02], [bw, bh, d - 0.1], c,
                              finish="painted"))
            bx += bw + 0.01
            i += 1
    return piece(name, x, z, w, d, h, parts, rot)


def cabinet(name, x, z, w, d, h, body, top, rot=0.0, handle=None):
    parts = [
        part("Body", "box", [0, (h - 0.04) / 2.0, 0], [w, h - 0.04, d], body),
        part("Top", "box", [0, h - 0.02, 0], [w + 0.04, 0.04, d + 0.04], top, smooth=0.5, finish="wood"),
    ]
    # Doors with a gap between them and a knob each: two to a metre of front.
    doors = max(1, int(round(w / 0.6)))
    dw = (w - 0.06) / doors
    for i in range(doors):
        dx = -w / 2.0 + 0.03 + dw * (i + 0.5)
        parts.append(part(f"Door{i + 1}", "box", [dx, (h - 0.04) / 2.0 + 0.02, d / 2.0 + 0.01], [dw - 0.03, h - 0.16, 0.03],
                          body))
        parts.append(part(f"Knob{i + 1}", "box", [dx + (dw * 0.35 if i % 2 == 0 else -dw * 0.35), h * 0.62, d / 2.0 + 0.04],
                          [0.04, 0.1 if h > 0.5 else 0.04, 0.03], handle or rgba(0.75, 0.75, 0.78), smooth=0.7,
                          finish="metal"))
    return piece(name, x, z, w, d, h, parts, rot)


def plant(name, x, z, pot, leaves, size=1.0):
    parts = [
        part("Pot", "cylinder", [0, 0.25 * size, 0], [0.5 * size, 0.5 * size, 0.5 * size], pot),
        part("Leaves", "sphere", [0, 0.85 * size, 0], [0.9 * size, 0.9 * size, 0.9 * size], leaves, smooth=0.1),
    ]
    return piece(name, x, z, 0.55 * size, 0.55 * size, 1.2 * size, parts)


def lamp(name, x, z, h, pole, shade, glow):
    parts = [
        part("Pole", "cylinder", [0, h / 2.0, 0], [0.08, h, 0.08], pole),
        part("Base", "cylinder", [0, 0.03, 0], [0.4, 0.06, 0.4], pole),
        part("Shade", "cone", [0, h + 0.1, 0], [0.5, 0.4, 0.5], shade, emissive=glow),
    ]
    return piece(name, x, z, 0.4, 0.4, h, parts)


def street_lamp(name, x, z, h, pole, glow):
    parts = [
        part("Pole", "cylinder", [0, h / 2.0, 0], [0.16, h, 0.16], pole),
        part("Head", "sphere", [0, h + 0.2, 0], [0.5, 0.5, 0.5], rgba(1, 0.95, 0.8), emissive=glow),
    ]
    return piece(name, x, z, 0.3, 0.3, h, parts)


def tree(name, x, z, h, trunk, leaves, kind="round"):
    tr = 0.18 + h * 0.03
    parts = [part("Trunk", "cylinder", [0, h * 0.3, 0], [tr * 2, h * 0.6, tr * 2], trunk)]
    if kind == "pine":
        parts.append(part("Low", "cone", [0, h * 0.55, 0], [h * 0.5, h * 0.5, h * 0.5], leaves))
        parts.append(part("High", "cone", [0, h * 0.85, 0], [h * 0.34, h * 0.4, h * 0.34], leaves))
    else:
        parts.append(part("Crown", "sphere", [0, h * 0.72, 0], [h * 0.55, h * 0.5, h * 0.55], leaves, smooth=0.1,
                          tex="grass"))
    # Only the trunk blocks: the crown is overhead.
    return piece(name, x, z, tr * 2 + 0.1, tr * 2 + 0.1, h * 0.6, parts)


def palm(name, x, z, h, trunk, leaves, lean=8.0):
    parts = [part("Trunk", "cylinder", [0, h / 2.0, 0], [0.32, h, 0.32], trunk, rot=(lean, 0, 0))]
    top = [0, h, math.sin(math.radians(lean)) * h / 2.0]
    for i in range(5):
        yaw = i * 72
        parts.append(part(f"Leaf{i + 1}", "box", [top[0] + 0.9 * math.sin(math.radians(yaw)), top[1] - 0.15,
                                                  top[2] + 0.9 * math.cos(math.radians(yaw))],
                          [0.6, 0.06, 2.0], leaves, rot=(18, yaw, 0)))
    parts.append(part("Nuts", "sphere", [top[0], top[1] - 0.2, top[2]], [0.45, 0.4, 0.45], rgba(0.45, 0.3, 0.15)))
    return piece(name, x, z, 0.5, 0.5, 2.0, parts)


def fence(name, x0, z0, x1, z1, post, rail, h=1.1):
    """A rail fence from (x0, z0) to (x1, z1): two rails and a post every 5 m or so."""
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = -math.degrees(math.atan2(z1 - z0, x1 - x0))
    posts = max(2, int(length / 5.0) + 1)
    parts = [
        part("RailLow", "box", [0, h * 0.4, 0], [length, 0.12, 0.06], rail, tex="planks"),
        part("RailHigh", "box", [0, h * 0.85, 0], [length, 0.12, 0.06], rail, tex="planks"),
    ]
    for i in range(posts):
        px = -length / 2.0 + length * i / (posts - 1)
        parts.append(part(f"Post{i + 1}", "box", [px, h / 2.0, 0], [0.14, h, 0.14], post, finish="wood"))
        parts.append(part(f"PostCap{i + 1}", "box", [px, h + 0.02, 0], [0.18, 0.04, 0.18], post, finish="wood"))
    return piece(name, (x0 + x1) / 2.0, (z0 + z1) / 2.0, length, 0.3, h, parts, rot=yaw)


def rock(name, x, z, size, color, rot=0.0):
    parts = [part("Stone", "sphere", [0, size * 0.3, 0], [size, size * 0.7, size * 0.8], color, smooth=0.15,
                  tex="rock")]
    return piece(name, x, z, size * 0.9, size * 0.7, size * 0.6, parts, rot)


def hut_window(i, x, y, z, face_rot, frame, sill):
    """A framed window on a building's face at (x, y, z), facing along `face_rot` (yaw degrees): a frame
    plate, the glass lit a little from inside so buildings read after dark, a cross bar and a sill."""
    rot = (0, face_rot, 0)
    c, s = math.cos(math.radians(face_rot)), math.sin(math.radians(face_rot))

    def out(d):  # a point `d` metres out from the face
        return [x + s * d, y, z + c * d]
    return [part(f"WindowFrame{i}", "box", out(0.0), [0.96, 0.86, 0.04], frame, rot=rot, finish=None),
            part(f"Window{i}", "box", out(0.015), [0.8, 0.7, 0.04], rgba(0.55, 0.7, 0.85), rot=rot, smooth=0.8,
                 emissive=rgba(0.35, 0.28, 0.12), finish="plastic"),
            part(f"WindowBar{i}", "box", out(0.03), [0.05, 0.7, 0.04], frame, rot=rot, finish=None),
            part(f"Sill{i}", "box", [x + s * 0.05, y - 0.42, z + c * 0.05], [1.05, 0.06, 0.12], sill, rot=rot,
                 finish="wood")]


def hut(name, x, z, w, d, h, walls_c, roof_c, door_c, rot=0.0, solid=True, wall_tex="plaster", chimney=False,
        trim=None, door=(1.1, 2.0)):
    """A small closed building: walls, a pitched roof of two slabs with boards along its edges, a framed
    door on its +z face, framed windows where the faces are wide enough and, if asked, a chimney.
    `solid` False makes scenery out of reach (no collider, nothing for the navigation mesh)."""
    trim = trim or rgba(0.96, 0.95, 0.92)
    pitch = 30.0
    run = w / 2.0 + 0.3
    slab = run / math.cos(math.radians(pitch))
    rise = math.tan(math.radians(pitch)) * run
    eave = d + 0.5
    door_w, door_h = door[0], min(door[1], h * 0.8)
    parts = [
        part("Walls", "box", [0, h / 2.0, 0], [w, h, d], walls_c, tex=wall_tex),
        part("RoofL", "box", [-run / 2.0, h + rise / 2.0, 0], [slab, 0.16, eave], roof_c, rot=(0, 0, pitch),
             tex="tiles"),
        part("RoofR", "box", [run / 2.0, h + rise / 2.0, 0], [slab, 0.16, eave], roof_c, rot=(0, 0, -pitch),
             tex="tiles"),
        part("Gable", "box", [0, h + rise * 0.33, 0], [w * 0.55, rise * 0.66, d - 0.02], walls_c, tex=wall_tex),
        # The ridge and the boards under the eaves hide the slabs' raw edges.
        part("Ridge", "box", [0, h + rise + 0.06, 0], [0.26, 0.12, eave + 0.04], roof_c, finish=None),
        part("FasciaL", "box", [-run + 0.02, h - 0.02, 0], [0.08, 0.2, eave], trim, finish=None),
        part("FasciaR", "box", [run - 0.02, h - 0.02, 0], [0.08, 0.2, eave], trim, finish=None),
        part("DoorFrame", "box", [0, door_h / 2.0 + 0.04, d / 2.0 + 0.015], [door_w + 0.24, door_h + 0.12, 0.04], trim,
             finish=None),
        part("Door", "box", [0, door_h / 2.0, d / 2.0 + 0.04], [door_w, door_h, 0.06], door_c, finish="wood"),
        part("Knob", "box", [door_w * 0.36, door_h * 0.48, d / 2.0 + 0.09], [0.06, 0.06, 0.05], rgba(0.85, 0.75, 0.4),
             smooth=0.8, finish=None),
        part("Step", "box", [0, 0.06, d / 2.0 + 0.3], [1.5, 0.12, 0.5], rgba(0.6, 0.58, 0.55), finish="stone"),
    ]
    for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
        parts.append(part(f"Corner{i + 1}", "box", [sx * w / 2.0, h / 2.0, sz * d / 2.0], [0.14, h, 0.14], trim,
                          finish=None, shadows=False))
    if h >= 2.0:
        sill = door_c
        n = 0
        # Either side of the door where the front is wide enough.
        front = min(w / 2.0 - 0.8, max(1.6, door_w / 2.0 + 0.9))
        if w >= 3.5:
            for sx in (-1, 1):
                n += 1
                parts += hut_window(n, sx * front, 1.45, d / 2.0 + 0.02, 0, trim, sill)
        # The sides and back of a house-sized building, so it reads from every way round.
        if w >= 8.0:
            for sx in (-1, 1):
                for wz in ((-d / 4.0, d / 4.0) if d >= 6.0 else (0.0,)):
                    n += 1
                    parts += hut_window(n, sx * (w / 2.0 + 0.02), 1.45, wz, 90 * sx, trim, sill)
            # Scenery out of reach shows the place its front and sides only.
            for wx in (-w / 4.0, w / 4.0) if solid else ():
                n += 1
                parts += hut_window(n, wx, 1.45, -d / 2.0 - 0.02, 180, trim, sill)
        # An upper floor's windows in a tall front.
        if h >= 3.4 and w >= 3.5:
            for sx in (-1, 1):
                n += 1
                parts += hut_window(n, sx * front, h - 0.8, d / 2.0 + 0.02, 0, trim, sill)
    if chimney:
        cx = run * 0.45
        top = h + rise * (1.0 - 0.45) + 0.7
        parts += [part("Chimney", "box", [cx, (h + top) / 2.0, -d * 0.2], [0.6, top - h, 0.6], rgba(0.62, 0.36, 0.3),
                       tex="brick"),
                  part("ChimneyCap", "box", [cx, top + 0.05, -d * 0.2], [0.72, 0.1, 0.72], rgba(0.4, 0.4, 0.42),
                       finish=None)]
    if not solid:
        return obj(name, [x, 0, z], [0, rot, 0], children=parts)
    return piece(name, x, z, w, d, h, parts, rot)


# ---- things that make a place lived in (looks only: nothing here blocks or changes the layout) ------


def picture(name, x, z, y, w, h, frame, art, rot=0.0):
    """A framed picture hung flat on a wall face at (x, z), its middle at height y; `art` is a list of
    (colour, u, v, du, dv) patches in the picture's own 0..1 square."""
    parts = [part("Frame", "box", [0, 0, 0], [w, h, 0.04], frame, finish="wood")]
    parts.append(part("Canvas", "box", [0, 0, 0.022], [w - 0.1, h - 0.1, 0.005], rgba(0.96, 0.94, 0.88), finish=None,
                      shadows=False))
    for i, (c, u, v, du, dv) in enumerate(art):
        parts.append(part(f"Patch{i + 1}", "box", [(u - 0.5) * (w - 0.1), (v - 0.5) * (h - 0.1), 0.026],
                          [du * (w - 0.1), dv * (h - 0.1), 0.004], c, finish=None, shadows=False))
    return obj(name, [x, y, z], [0, rot, 0], children=parts)


def tabletop(name, x, z, y, items, rot=0.0):
    """Small things standing on a surface at height y: (kind, dx, dz, colour) with kind one of
    "plate", "cup", "bowl", "book", "bottle", "pot", "box"."""
    parts = []
    for i, (kind, dx, dz, c) in enumerate(items):
        n = f"{kind.capitalize()}{i + 1}"
        if kind == "plate":
            parts.append(part(n, "cylinder", [dx, 0.01, dz], [0.26, 0.02, 0.26], c, smooth=0.6, shadows=False))
        elif kind == "cup":
            parts.append(part(n, "cylinder", [dx, 0.05, dz], [0.09, 0.1, 0.09], c, smooth=0.6))
        elif kind == "bowl":
            parts.append(part(n, "sphere", [dx, 0.05, dz], [0.3, 0.14, 0.3], c, smooth=0.5))
            for j, fc in enumerate([rgba(0.95, 0.3, 0.2), rgba(0.95, 0.8, 0.2), rgba(0.4, 0.75, 0.3)]):
                parts.append(part(f"{n}Fruit{j + 1}", "sphere", [dx - 0.06 + j * 0.06, 0.12, dz + (j % 2) * 0.04],
                                  [0.08, 0.08, 0.08], fc, smooth=0.4))
        elif kind == "book":
            parts.append(part(n, "box", [dx, 0.025, dz], [0.22, 0.05, 0.3], c, (0, 17 * i, 0), finish="painted"))
        elif kind == "bottle":
            parts.append(part(n, "cylinder", [dx, 0.12, dz], [0.08, 0.24, 0.08], c, smooth=0.8))
        elif kind == "pot":
            parts.append(part(n, "cylinder", [dx, 0.08, dz], [0.28, 0.16, 0.28], c, smooth=0.7))
            parts.append(part(f"{n}Lid", "cylinder", [dx, 0.17, dz], [0.29, 0.02, 0.29], c, smooth=0.7))
        elif kind == "box":
            parts.append(part(n, "box", [dx, 0.1, dz], [0.3, 0.2, 0.25], c, (0, 23 * i, 0), finish="painted"))
        else:
            raise ValueError(f"{name}: no tabletop thing \"{kind}\"")
    return obj(name, [x, y, z], [0, rot, 0], children=parts)


def hopscotch(name, x, z, color, rot=0.0):
    """Chalk squares on a path: one, one, two, one, two, one."""
    rows = [1, 1, 2, 1, 2, 1]
    parts = []
    for r, n in enumerate(rows):
        for k in range(n):
            dx = 0.0 if n == 1 else (k - 0.5) * 0.62
            parts.append(part(f"Square{r + 1}_{k + 1}", "box", [dx, 0.012, r * 0.62], [0.56, 0.004, 0.56], color,
                              finish=None, shadows=False))
    return obj(name, [x, 0, z], [0, rot, 0], children=parts)
