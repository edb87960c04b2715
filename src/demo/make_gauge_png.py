#!/usr/bin/env python3
"""Writes gauge.png, the gauge demo's texture (Python 3 standard library only).

The image is 512 x 256 pixels in eight horizontal bands of 32 rows each, band 0
at the top. The demo draws its 32-pixel-high bar from one band and its
background strip from band 3, so each band shows pixel for pixel:

    band 0  green       the bar for values above 255
    band 1  amber       the bar for values above 127
    band 2  red         the bar for smaller values
    band 3  dark slate  the strip behind the bar
    bands 4 to 7        unused, mid grey

Usage: make_gauge_png.py [output]   (default: gauge.png beside this script)
"""
import os
import struct
import sys
import zlib

WIDTH = 512
HEIGHT = 256
BANDS = 8

# RGBA of each band; alpha is opaque throughout (the demo's scene blends).
BAND_COLOURS = [
    (40, 200, 80, 255),
    (240, 176, 32, 255),
    (216, 48, 40, 255),
    (36, 40, 52, 255),
] + [(128, 128, 128, 255)] * (BANDS - 4)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def gauge_png():
    band_height = HEIGHT // BANDS
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # filter type None
        rows.extend(bytes(BAND_COLOURS[y // band_height]) * WIDTH)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "gauge.png")
    with open(out, "wb") as f:
        f.write(gauge_png())


if __name__ == "__main__":
    main()
