"""The PNG writer our asset tools share: 8-bit rows, no filtering, deflated as one stream, so the
same pixels always give the same bytes (the committed outputs are checked byte for byte)."""

import struct
import zlib

_COLOUR_TYPES = {3: 2, 4: 6}  # channels: RGB, RGBA


def png_bytes(width, height, rows, channels=3):
    """Rows of bytes (top row first, `channels` bytes a pixel) as a PNG file."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    head = struct.pack(">IIBBBBB", width, height, 8, _COLOUR_TYPES[channels], 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
