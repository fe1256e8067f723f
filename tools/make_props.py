#!/usr/bin/env python3
"""Makes the props' pictures and meshes from the data in tools/props/.

  tools/make_props.py            write assets/props/textures/*.png and assets/props/meshes/*.obj
  tools/make_props.py --check    only compare with what is on disk (exit 1 when anything is stale)

Pictures (tools/props/textures.json): tiling grey-white patterns (planks, tiles, grass, sand...) that a
material's colour tints, and one furniture atlas with a cell per finish whose lower quarter darkens
towards the floor.

Meshes (tools/props/shapes.json, refreshed by tools/build_places.py from the names the templates use):
boxes with chamfered edges, one file per size, named props/meshes/<finish>-<w>x<h>x<d>-r<r>[-c].obj
(centimetres; r the chamfer; -c when the box stands on the floor, so its foot samples the atlas's dark
band). Their uvs land in the finish's atlas cell, so every piece of furniture shares one texture and
the renderer merges them into one batch.

Everything is deterministic: the same data gives the same bytes, which is what --check relies on.
"""

import json
import math
import os
import random
import re
import sys

from png_file import png_bytes

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DATA = os.path.join(HERE, "props")
OUT = os.path.join(ROOT, "assets", "props")

SHAPE = re.compile(r"^props/meshes/([a-z]+)-(\d+)x(\d+)x(\d+)-r(\d+)(-c)?\.obj$")


class DataError(Exception):
    pass


# ---- pictures ---------------------------------------------------------------------------------------


class Noise:
    """Value noise on a lattice that wraps every `period` cells, so pictures made of it tile."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        """x, y in lattice cells; smooth, 0..1."""
        p = self.period
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = self.values
        a, b = v[y0 % p][x0 % p], v[y0 % p][(x0 + 1) % p]
        c, d = v[(y0 + 1) % p][x0 % p], v[(y0 + 1) % p][(x0 + 1) % p]
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def fractal(seed, base, octaves=3):
    """A tiling fractal noise function of (u, v) in 0..1, 0..1 on average 0.5."""
    layers = [Noise(seed + i, base << i) for i in range(octaves)]

    def f(u, v):
        total, weight, amp = 0.0, 0.0, 1.0
        for n in layers:
            total += n.at(u * n.period, v * n.period) * amp
            weight += amp
            amp *= 0.5
        return total / weight
    return f


def clamp01(x):
    return 0.0 if x < 0.0 else 1.0 if x > 1.0 else x


def pattern(kind, recipe):
    """The shade (about 0.6..1) of a tiling pattern at (u, v), v up; and an optional rgb tint."""
    seed = recipe.get("seed", 1)
    fine = fractal(seed, 8, 3)
    coarse = fractal(seed + 50, 2, 2)
    if kind == "planks":
        boards = recipe.get("boards", 6)
        grain = fractal(seed + 7, 4, 3)

        def f(u, v):
            row = int(v * boards)
            shift = (row * 0.37) % 1.0
            edge = min((v * boards) % 1.0, 1 - (v * boards) % 1.0)
            joint = min(((u + shift) * 2) % 1.0, 1 - ((u + shift) * 2) % 1.0)
            g = math.sin((v * boards * 9 + grain((u + shift) % 1.0, v) * 6) * math.pi)
            s = 0.9 + 0.05 * g + 0.06 * (coarse((u + shift) % 1.0, row / boards) - 0.5)
            if edge < 0.06 or joint < 0.01:
                s *= 0.72
            return s
        return f
    if kind == "tiles":
        count = recipe.get("count", 4)

        def f(u, v):
            cu, cv = (u * count) % 1.0, (v * count) % 1.0
            grout = min(cu, 1 - cu, cv, 1 - cv)
            if grout < 0.035:
                return 0.78
            bevel = 0.97 if grout < 0.08 else 1.0
            return bevel * (0.94 + 0.06 * fine(u, v))
        return f
    if kind == "fabric":
        def f(u, v):
            wu = math.sin(u * math.pi * 64) * math.sin(v * math.pi * 64)
            return 0.88 + 0.05 * wu + 0.1 * (fine(u, v) - 0.5)
        return f
    if kind == "grass":
        blades = fractal(seed + 3, 32, 2)

        def f(u, v):
            return 0.8 + 0.22 * blades(u, v) + 0.1 * (coarse(u, v) - 0.5)
        return f
    if kind == "sand":
        grains = fractal(seed + 3, 32, 2)

        def f(u, v):
            ripple = math.sin((v * 6 + coarse(u, v) * 1.5) * 2 * math.pi)
            # Faint ripples: stronger ones read as grey dunes under the low sun.
            return 0.95 + 0.015 * ripple + 0.07 * (grains(u, v) - 0.5)
        return f
    if kind == "water":
        def f(u, v):
            w = math.sin((u * 3 + fine(u, v) * 1.2) * 2 * math.pi) * math.sin((v * 2 + coarse(u, v)) * 2 * math.pi)
            return 0.86 + 0.1 * w + 0.08 * (fine(u, v) - 0.5)
        return f
    if kind == "brick":
        def f(u, v):
            rows = 8
            r = int(v * rows)
            cu = (u * 4 + (0.5 if r % 2 else 0.0)) % 1.0
            cv = (v * rows) % 1.0
            if cv < 0.1 or cu < 0.04:
                return 1.0
            return 0.8 + 0.1 * coarse((u * 4 + r * 0.31) % 1.0 / 4, r / rows) + 0.08 * (fine(u, v) - 0.5)
        return f
    if kind == "plaster":
        def f(u, v):
            return 0.93 + 0.06 * (fine(u, v) - 0.5) + 0.05 * (coarse(u, v) - 0.5)
        return f
    if kind == "dirt":
        def f(u, v):
            return 0.86 + 0.18 * (fine(u, v) - 0.5) + 0.12 * (coarse(u, v) - 0.5)
        return f
    if kind == "rock":
        veins = fractal(seed + 9, 4, 3)

        def f(u, v):
            # Mottled stone with thin dark cracks where the vein noise crosses its middle.
            crack = abs(veins(u, v) - 0.5)
            s = 0.84 + 0.2 * (fine(u, v) - 0.5) + 0.16 * (coarse(u, v) - 0.5)
            return s * (0.7 + 0.3 * clamp01(crack / 0.03))
        return f
    if kind == "facade":
        # One window per repeat: glass in a light frame with a sill, the wall round it, so a tower's
        # face reads as storeys from afar. The repeat's edges are wall, so windows never touch.
        w0, w1, v0, v1 = 0.2, 0.8, 0.3, 0.82

        def f(u, v):
            wall = 0.92 + 0.05 * (fine(u, v) - 0.5)
            if w0 - 0.04 <= u <= w1 + 0.04 and v0 - 0.07 <= v < v0 - 0.02:
                return 1.0  # the sill, a little wider than the window
            if not (w0 <= u <= w1 and v0 <= v <= v1):
                return wall
            if u < w0 + 0.04 or u > w1 - 0.04 or v < v0 + 0.04 or v > v1 - 0.04 or abs(u - 0.5) < 0.015:
                return 0.98  # frame and mullion
            # Glass, lighter towards the top where it catches the sky.
            return 0.34 + 0.18 * (v - v0) / (v1 - v0) + 0.06 * (coarse(u, v) - 0.5)
        return f
    raise DataError(f"tools/props/textures.json: unknown kind \"{kind}\"")


def finish_pattern(finish, seed):
    """The shade of a furniture finish at (u, v) in its cell, both 0..1."""
    fine = fractal(seed, 4, 3)
    if finish == "wood":
        def f(u, v):
            # Grain runs along u, the long way of most boards.
            return 0.89 + 0.06 * math.sin((v * 16 + fine(u * 0.25, v) * 3) * math.pi) + 0.04 * (fine(v, u) - 0.5)
        return f
    if finish == "fabric":
        def f(u, v):
            return 0.9 + 0.04 * math.sin(u * math.pi * 40) * math.sin(v * math.pi * 60) + 0.06 * (fine(u, v) - 0.5)
        return f
    if finish == "painted":
        return lambda u, v: 0.96 + 0.03 * (fine(u, v) - 0.5)
    if finish == "metal":
        return lambda u, v: 0.93 + 0.05 * math.sin(v * math.pi * 90 + fine(u, v) * 4) * 0.5
    if finish == "plastic":
        return lambda u, v: 0.98
    if finish == "stone":
        return lambda u, v: 0.86 + 0.16 * (fine(u, v) - 0.5)
    if finish == "foliage":
        return lambda u, v: 0.8 + 0.25 * (fine(u * 2 % 1.0, v * 2 % 1.0) - 0.5) + 0.1 * (fine(u, v) - 0.5)
    if finish == "rubber":
        return lambda u, v: 0.9 + 0.04 * math.sin(u * math.pi * 24)
    raise DataError(f"tools/props/textures.json: unknown finish \"{finish}\"")


def grey_rows(width, height, shade):
    """Picture rows, top first, of `shade(u, v)` with v = 0 at the bottom (the way GL samples it)."""
    rows = []
    for y in range(height):
        v = 1.0 - (y + 0.5) / height
        row = bytearray()
        for x in range(width):
            s = int(round(clamp01(shade((x + 0.5) / width, v)) * 255))
            row += bytes((s, s, s))
        rows.append(bytes(row))
    return rows


def atlas_layout(recipe):
    cols, rows = recipe["columns"], recipe["rows"]
    if len(recipe["cells"]) > cols * rows:
        raise DataError("tools/props/textures.json: /atlas/cells: more finishes than cells")
    return cols, rows


def atlas_rows(recipe):
    width, height = recipe["width"], recipe["height"]
    cols, rows = atlas_layout(recipe)
    cw, ch = width // cols, height // rows
    band = recipe["band"]
    shades = [finish_pattern(f, recipe["seed"] + i) for i, f in enumerate(recipe["cells"])]

    def shade(u, v):
        c = min(int(u * cols), cols - 1)
        r = min(int((1.0 - v) * rows), rows - 1)  # cell rows count down from the top, like the picture
        i = r * cols + c
        if i >= len(shades):
            return 1.0
        cu, cv = (u * width - c * cw) / cw, ((1.0 - v) * height - r * ch) / ch
        cv = 1.0 - cv  # v up within the cell
        s = shades[i](cu, cv)
        if cv < band:
            # Contact shading: darkest at the foot, fading out over the band.
            t = cv / band
            s *= 0.55 + 0.45 * t * t * (3 - 2 * t)
        return s
    return grey_rows(width, height, shade)


def cell_rect(recipe, finish):
    """(u0, v0, u1, v1) of a finish's cell inside its padding, in GL uvs (v up)."""
    if finish not in recipe["cells"]:
        raise DataError(f"no finish \"{finish}\" in the furniture atlas (tools/props/textures.json: /atlas/cells)")
    cols, rows = atlas_layout(recipe)
    i = recipe["cells"].index(finish)
    c, r = i % cols, i // cols
    pu, pv = recipe["pad"] / recipe["width"], recipe["pad"] / recipe["height"]
    u0, u1 = c / cols + pu, (c + 1) / cols - pu
    top = 1.0 - r / rows
    return u0, top - 1.0 / rows + pv, u1, top - pv


# ---- meshes -----------------------------------------------------------------------------------------


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalized(a):
    n = math.sqrt(dot(a, a))
    return [a[0] / n, a[1] / n, a[2] / n]


def chamfer_faces(h, r):
    """The 26 flat faces of a box with half extents `h` and chamfer `r`: (normal, corner list), corners
    wound anticlockwise seen from outside."""
    e = [max(h[i] - r, 0.0) for i in range(3)]
    faces = []
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            for dz in (-1, 0, 1):
                d = (dx, dy, dz)
                axes = [i for i in range(3) if d[i]]
                if not axes:
                    continue
                free = [i for i in range(3) if not d[i]]
                pts = []
                # Every corner of the face: one of the face's axes at the full extent, the others pulled
                # in by the chamfer, the free axes at both ends.
                for full in axes:
                    for signs in ([(-1,), (1,)] if len(free) == 1 else [(-1, -1), (1, -1), (1, 1), (-1, 1)] if free else [()]):
                        p = [0.0, 0.0, 0.0]
                        for i in axes:
                            p[i] = d[i] * (h[i] if i == full else e[i])
                        for i, s in zip(free, signs):
                            p[i] = s * e[i]
                        pts.append(p)
                    if len(axes) == 1:
                        break
                n = normalized([float(c) for c in d])
                poly = order(pts, n)
                if len(poly) >= 3:  # without a chamfer the edge and corner faces vanish
                    faces.append((n, poly))
    return faces


def order(pts, n):
    uniq = []
    for p in pts:
        if not any(max(abs(p[i] - q[i]) for i in range(3)) < 1e-9 for q in uniq):
            uniq.append(p)
    c = [sum(p[i] for p in uniq) / len(uniq) for i in range(3)]
    t1 = normalized(cross(n, [0, 1, 0]) if abs(n[1]) < 0.9 else cross(n, [1, 0, 0]))
    t2 = cross(n, t1)
    # atan2(t2, t1) grows anticlockwise seen from the normal's side.
    return sorted(uniq, key=lambda p: math.atan2(dot(sub(p, c), t2), dot(sub(p, c), t1)))


def clip(poly, y, keep_below):
    """The part of a convex polygon below (or above) the height y."""
    out = []
    for i, a in enumerate(poly):
        b = poly[(i + 1) % len(poly)]
        ina, inb = (a[1] <= y) == keep_below or a[1] == y, (b[1] <= y) == keep_below or b[1] == y
        if ina:
            out.append(a)
        if ina != inb and abs(b[1] - a[1]) > 1e-12:
            t = (y - a[1]) / (b[1] - a[1])
            if 0.0 < t < 1.0:
                out.append([a[k] + (b[k] - a[k]) * t for k in range(3)])
    return out if len(out) >= 3 else []


def shape_mesh(name, atlas):
    m = SHAPE.match(name)
    if not m:
        raise DataError(f"tools/props/shapes.json: \"{name}\" is not props/meshes/<finish>-<w>x<h>x<d>-r<r>[-c].obj")
    finish = m.group(1)
    w, hgt, d, r = (int(m.group(i)) / 100.0 for i in range(2, 6))
    contact = bool(m.group(6))
    if min(w, hgt, d) <= 0:
        raise DataError(f"tools/props/shapes.json: \"{name}\" has a zero size")
    r = min(r, 0.45 * min(w, hgt, d))
    u0, v0, u1, v1 = cell_rect(atlas, finish)
    band_v = v0 + (v1 - v0) * atlas["band"]
    band_h = min(0.18, hgt * 0.35) if contact else 0.0
    half = [w / 2, hgt / 2, d / 2]
    polys = []
    for n, poly in chamfer_faces(half, r):
        if band_h > 0 and abs(n[1]) < 0.9:
            cut = -half[1] + band_h
            polys += [(n, p, True) for p in [clip(poly, cut, True)] if p]
            polys += [(n, p, False) for p in [clip(poly, cut, False)] if p]
        else:
            polys.append((n, poly, False))

    def uv(p, n, low):
        if abs(n[1]) >= 0.9:
            # Tops and bottoms: the plain part of the cell, seen from above.
            return (u0 + (u1 - u0) * (p[0] / w + 0.5), band_v + (v1 - band_v) * (p[2] / d + 0.5))
        across = p[2] / d if abs(n[0]) >= abs(n[2]) else p[0] / w
        u = u0 + (u1 - u0) * (across + 0.5)
        y = p[1] + half[1]
        if low:
            return u, v0 + (band_v - v0) * clamp01(y / band_h)
        start = band_h
        return u, band_v + (v1 - band_v) * clamp01((y - start) / max(hgt - start, 1e-6))

    lines = [f"# {finish} box {w} x {hgt} x {d} m, chamfer {r:.3f}{', standing' if contact else ''}"]
    vs, vts, vns, fs = [], [], [], []
    for n, poly, low in polys:
        vns.append(n)
        ni = len(vns)
        corner = []
        for p in poly:
            vs.append(p)
            vts.append(uv(p, n, low))
            corner.append(f"{len(vs)}/{len(vts)}/{ni}")
        fs.append("f " + " ".join(corner))
    lines += ["v %.4f %.4f %.4f" % tuple(v) for v in vs]
    lines += ["vt %.5f %.5f" % t for t in vts]
    lines += ["vn %.4f %.4f %.4f" % tuple(n) for n in vns]
    lines += fs
    return ("\n".join(lines) + "\n").encode()


# ---- the whole set ----------------------------------------------------------------------------------


def read_json(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise DataError(f"{os.path.relpath(path, ROOT)}: {e}")


def outputs():
    """{path under assets/props: bytes} of everything the data describes."""
    tex = read_json(os.path.join(DATA, "textures.json"))
    shapes = read_json(os.path.join(DATA, "shapes.json"))
    out = {}
    for recipe in tex["tiling"]:
        size = recipe["size"]
        out[f"textures/{recipe['name']}.png"] = png_bytes(size, size, grey_rows(size, size, pattern(recipe["kind"], recipe)))
    atlas = tex["atlas"]
    out[f"textures/{atlas['name']}.png"] = png_bytes(atlas["width"], atlas["height"], atlas_rows(atlas))
    for name in shapes["meshes"]:
        out[name[len("props/"):] if name.startswith("props/") else name] = shape_mesh(name, atlas)
    return out


def main():
    check = "--check" in sys.argv[1:]
    try:
        wanted = outputs()
    except DataError as e:
        print(f"make_props: {e}", file=sys.stderr)
        return 2
    stale = []
    for rel, data in sorted(wanted.items()):
        path = os.path.join(OUT, rel)
        try:
            with open(path, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if same:
            continue
        stale.append(rel)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    # Files no shape asks for any more go, so the folder holds exactly what the data describes.
    extra = []
    for sub_dir in ("textures", "meshes"):
        folder = os.path.join(OUT, sub_dir)
        for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if f"{sub_dir}/{f}" not in wanted:
                extra.append(f"{sub_dir}/{f}")
                if not check:
                    os.remove(os.path.join(folder, f))
    if check:
        for rel in stale:
            print(f"make_props: assets/props/{rel} is not what tools/props describes; run tools/make_props.py",
                  file=sys.stderr)
        for rel in extra:
            print(f"make_props: assets/props/{rel} is no longer described by tools/props; run tools/make_props.py",
                  file=sys.stderr)
        return 1 if stale or extra else 0
    print(f"make_props: {len(stale)} written, {len(extra)} removed, {len(wanted)} in all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
