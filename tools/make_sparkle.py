#!/usr/bin/env python3
"""Draws the coins' glint sprite: a white four-point sparkle with a soft core, alpha-shaped.

    tools/make_sparkle.py           writes assets/sprites/fx/sparkle.png
    tools/make_sparkle.py --check   exits 1 when the committed picture is not what this draws
"""
import math
import os
import sys

from png_file import png_bytes

SIZE = 64
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "sprites", "fx", "sparkle.png")


def alpha_at(x, y):
    """0..1 coverage at (x, y) in -1..1: concave star arms along the axes and a round glow."""
    ax, ay = abs(x), abs(y)
    # A superellipse below the astroid (|x|^0.4 + |y|^0.4 = 1) has four long sharp points and deeply
    # curved-in sides: the sparkle's outline.
    star = (ax ** 0.4 + ay ** 0.4) ** 2.5
    arms = max(0.0, 1.0 - star) ** 0.7
    core = math.exp(-(x * x + y * y) / 0.04)
    return min(1.0, 1.3 * arms + core)


def rgba_rows():
    rows = []
    for j in range(SIZE):
        row = bytearray()
        for i in range(SIZE):
            # Pixel centres, so the picture is symmetric about its middle.
            x = (i + 0.5) / SIZE * 2.0 - 1.0
            y = (j + 0.5) / SIZE * 2.0 - 1.0
            a = alpha_at(x, y)
            row += bytes((255, 255, 255, int(round(a * 255))))
        rows.append(bytes(row))
    return rows


def main(argv):
    data = png_bytes(SIZE, SIZE, rgba_rows(), channels=4)
    path = os.path.normpath(OUT)
    if "--check" in argv:
        try:
            with open(path, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if not same:
            print(f"{path} is not what tools/make_sparkle.py draws; run it again", file=sys.stderr)
            return 1
        return 0
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
