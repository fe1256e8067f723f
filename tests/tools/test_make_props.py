#!/usr/bin/env python3
"""The props maker's meshes and names: a chamfered box must be closed and face outwards (or the
renderer's back-face culling shows holes), fill its size exactly (colliders and layout checks assume
it), and keep its uvs inside its finish's atlas cell (or it samples a neighbour's pattern)."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import make_props  # noqa: E402

ATLAS = {"width": 256, "height": 256, "columns": 4, "rows": 2, "pad": 2, "band": 0.25,
         "cells": ["wood", "fabric", "painted", "metal"]}


def parse(obj_text):
    vs, vts, faces = [], [], []
    for line in obj_text.decode().splitlines():
        w = line.split()
        if not w or w[0] == "#":
            continue
        if w[0] == "v":
            vs.append(tuple(float(c) for c in w[1:4]))
        elif w[0] == "vt":
            vts.append(tuple(float(c) for c in w[1:3]))
        elif w[0] == "f":
            faces.append([tuple(int(i) - 1 for i in c.split("/")) for c in w[1:]])
    return vs, vts, faces


def key(p):
    return tuple(round(c, 3) for c in p)


class ShapeMeshTest(unittest.TestCase):
    CASES = ["props/meshes/wood-120x80x60-r3-c.obj",   # standing: its sides are cut at the band
             "props/meshes/metal-8x90x8-r2.obj",        # thin leg: the chamfer is clamped
             "props/meshes/fabric-100x100x100-r3.obj"]  # a unit cube for scaled templates

    def test_closed_outward_sized_and_inside_its_cell(self):
        for name in self.CASES:
            with self.subTest(name=name):
                vs, vts, faces = parse(make_props.shape_mesh(name, ATLAS))
                w, h, d = (int(x) / 100.0 for x in make_props.SHAPE.match(name).group(2, 3, 4))
                for axis, size in enumerate((w, h, d)):
                    lo, hi = min(v[axis] for v in vs), max(v[axis] for v in vs)
                    self.assertAlmostEqual(lo, -size / 2.0, places=3)
                    self.assertAlmostEqual(hi, size / 2.0, places=3)
                # Closed: summed over every face, the outward area vectors cancel; outward: the volume
                # they enclose is positive and no more than the box's.
                area = [0.0, 0.0, 0.0]
                volume = 0.0
                for f in faces:
                    p = [vs[c[0]] for c in f]
                    for i in range(1, len(p) - 1):
                        n = make_props.cross(make_props.sub(p[i], p[0]), make_props.sub(p[i + 1], p[0]))
                        area = [area[k] + n[k] / 2.0 for k in range(3)]
                        volume += make_props.dot(p[0], n) / 6.0
                self.assertLess(max(abs(a) for a in area), 1e-6)
                self.assertGreater(volume, 0.8 * w * h * d)
                self.assertLessEqual(volume, w * h * d + 1e-6)
                # Splitting the sides at the band must not leave a crack: every edge is shared by two faces
                # in opposite directions (a T-junction would leave it single).
                edges = {}
                for f in faces:
                    for i in range(len(f)):
                        a, b = key(vs[f[i][0]]), key(vs[f[(i + 1) % len(f)][0]])
                        edges[(a, b)] = edges.get((a, b), 0) + 1
                unmatched = [e for e in edges if (e[1], e[0]) not in edges]
                self.assertEqual(unmatched, [])
                u0, v0, u1, v1 = make_props.cell_rect(ATLAS, make_props.SHAPE.match(name).group(1))
                for u, v in vts:
                    self.assertTrue(u0 - 1e-4 <= u <= u1 + 1e-4 and v0 - 1e-4 <= v <= v1 + 1e-4, (u, v))

    def test_a_standing_box_reaches_the_dark_band_and_a_raised_one_does_not(self):
        band_top = lambda name: min(t[1] for t in parse(make_props.shape_mesh(name, ATLAS))[1])
        u0, v0, u1, v1 = make_props.cell_rect(ATLAS, "wood")
        self.assertAlmostEqual(band_top("props/meshes/wood-50x50x50-r3-c.obj"), v0, places=4)
        self.assertGreaterEqual(band_top("props/meshes/wood-50x50x50-r3.obj"), v0 + (v1 - v0) * ATLAS["band"] - 1e-4)

    def test_bad_names_and_finishes_are_clear_errors(self):
        for name, says in [("props/meshes/wood-120x80.obj", "is not props/meshes"),
                           ("props/meshes/glass-10x10x10-r1.obj", "no finish \"glass\""),
                           ("props/meshes/wood-0x10x10-r1.obj", "zero size")]:
            with self.subTest(name=name):
                with self.assertRaises(make_props.DataError) as e:
                    make_props.shape_mesh(name, ATLAS)
                self.assertIn(says, str(e.exception))


class PictureTest(unittest.TestCase):
    def test_tiling_pictures_wrap_without_a_seam(self):
        # The first and last columns (and rows) must differ no more than neighbours inside do, or the
        # floors show a grid line every repeat.
        for kind in ["grass", "sand", "plaster", "dirt", "water", "rock"]:
            with self.subTest(kind=kind):
                f = make_props.pattern(kind, {"seed": 3})
                n = 64
                inner = max(abs(f((i + 0.5) / n, 0.3) - f((i + 1.5) / n, 0.3)) for i in range(n - 2))
                wrap = abs(f((n - 0.5) / n, 0.3) - f(0.5 / n, 0.3))
                self.assertLessEqual(wrap, inner * 1.5 + 1e-3)
                inner_v = max(abs(f(0.3, (i + 0.5) / n) - f(0.3, (i + 1.5) / n)) for i in range(n - 2))
                wrap_v = abs(f(0.3, (n - 0.5) / n) - f(0.3, 0.5 / n))
                self.assertLessEqual(wrap_v, inner_v * 1.5 + 1e-3)

    def test_a_facade_repeat_is_one_window_inside_wall(self):
        # Wall all round the repeat's edges (so neighbouring windows never merge into a band), dark
        # glass in the middle of each pane, the light frame between them.
        f = make_props.pattern("facade", {"seed": 3})
        edges = [f(0.0, t) for t in (0.1, 0.5, 0.9)] + [f(t, 0.99) for t in (0.1, 0.5, 0.9)]
        self.assertTrue(all(e > 0.85 for e in edges), edges)
        for u in (0.35, 0.65):
            self.assertLess(f(u, 0.55), 0.6)
        self.assertGreater(f(0.5, 0.55), 0.9)


if __name__ == "__main__":
    unittest.main()
