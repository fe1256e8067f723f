#!/usr/bin/env python3
"""Renders the cross-promotion pictures (assets/sprites/promo/*.png) from tools/promo/promo_art.json.

The scene holds one camera per promoted game, each drawing a 256 x 256 tile of a 1280 x 720 window;
the game takes one screenshot under Xvfb and this script cuts the tiles out. Run it from the project
root after building: tools/render_promo_art.py [build/release/tinyhavoc]
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

TILES = [("GoatRush", 0), ("NapTime", 1), ("ToyBox", 2)]  # name, column of the tile
TILE = 256
TOP = 720 - int(0.3556 * 720) - TILE  # the tiles' row, counted from the top of the picture


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, head = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = head
    assert depth == 8 and colour in (2, 6) and interlace == 0, "expected an 8-bit RGB(A) PNG"
    step = 3 if colour == 2 else 4
    raw, stride, out, prior = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - step] if i >= step else 0
            b = prior[i]
            c = prior[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(bytes(row))
        prior = row
    return width, height, step, out


def write_png(path, width, height, step, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    head = struct.pack(">IIBBBBB", width, height, 8, 2 if step == 3 else 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    game = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/tinyhavoc")
    with tempfile.TemporaryDirectory() as tmp:
        assets = os.path.join(tmp, "assets")
        os.mkdir(assets)
        for entry in os.listdir("assets"):
            if entry not in ("build.json", "scenes"):
                os.symlink(os.path.abspath(os.path.join("assets", entry)), os.path.join(assets, entry))
        os.mkdir(os.path.join(assets, "scenes"))
        shutil.copy("tools/promo/promo_art.json", os.path.join(assets, "scenes", "promo_art.json"))
        json.dump({"scenes": ["scenes/promo_art.json"]}, open(os.path.join(assets, "build.json"), "w"))
        shot = os.path.join(tmp, "shot.png")
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", game, "--assets", assets,
                        "--data-dir", os.path.join(tmp, "data"), "--screenshot", shot, "--at", "0.5"], check=True)
        width, height, step, rows = read_png(shot)
    os.makedirs("assets/sprites/promo", exist_ok=True)
    for name, column in TILES:
        left = column * TILE * step
        tile = [r[left : left + TILE * step] for r in rows[TOP : TOP + TILE]]
        write_png(f"assets/sprites/promo/{name}.png", TILE, TILE, step, tile)
        print(f"assets/sprites/promo/{name}.png")


if __name__ == "__main__":
    main()
