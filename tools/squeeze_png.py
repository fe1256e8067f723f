#!/usr/bin/env python3
"""Rewrites PNG files losslessly with zlib's strongest setting: the game writes its screenshots for
speed, and the gallery's pictures are kept in git. Usage: tools/squeeze_png.py FILE.png..."""
import struct
import sys
import zlib


def chunks(data):
    i = 8
    while i < len(data):
        (n,) = struct.unpack(">I", data[i:i + 4])
        yield data[i + 4:i + 8], data[i + 8:i + 8 + n]
        i += 12 + n


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def squeeze(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    parts = list(chunks(data))
    pixels = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    out = [data[:8]]
    for kind, body in parts:
        if kind == b"IDAT":
            if len(out) == 1 or out[-1] is not None:
                out.append(chunk(b"IDAT", zlib.compress(pixels, 9)))
                out.append(None)  # the first IDAT carries all of them
        else:
            out.append(chunk(kind, body))
    smaller = b"".join(p for p in out if p is not None)
    if len(smaller) < len(data):
        with open(path, "wb") as f:
            f.write(smaller)
    return len(data), min(len(data), len(smaller))


def main(paths):
    for path in paths:
        try:
            before, after = squeeze(path)
        except (OSError, ValueError, zlib.error) as e:
            print(f"squeeze_png: {e}", file=sys.stderr)
            return 1
        print(f"{path}: {before // 1024} KiB -> {after // 1024} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
