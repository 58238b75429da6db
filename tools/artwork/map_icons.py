#!/usr/bin/env python3
"""Writes the map kit's route icons into resources/mapapi.bundle/images/ as PNG files
drawn at two pixels per point (the kit's bundle holds PNGs): the start and end pins
(25 x 34 pt, green and red), the bus, rail and waypoint discs and the direction disc whose
white arrow points north (20 x 20 pt). Plain Python (zlib), supersampled. The store
screens' SVG icons (store_detail_*, store_dingwei_*) are written by hand. Run from the
repository root; the files are committed."""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "mapapi.bundle", "images")


def png(name, w, h, fn, ss=4):
    rows = []
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            acc = [0, 0, 0, 0]
            for sy in range(ss):
                for sx in range(ss):
                    c = fn(x + (sx + .5) / ss, y + (sy + .5) / ss)
                    if c:
                        for i in range(3):
                            acc[i] += c[i] * 255
                        acc[3] += 255
            n = ss * ss
            if acc[3]:
                row += bytes([acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], acc[3] // n])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def pin(color):
    cx, cy, r = 25, 24, 22

    def f(x, y):
        d = math.hypot(x - cx, y - cy)
        inside = d <= r or (cy < y <= 66 and abs(x - cx) <= r * (66 - y) / (66 - cy) * 0.75)
        if not inside:
            return None
        if d <= 9 or (r - 2.5 < d <= r and y < cy + 8):
            return (255, 255, 255)
        return color
    return 50, 68, f


def disc(color, inner=None):
    def f(x, y):
        d = math.hypot(x - 20, y - 20)
        if d > 19:
            return None
        if d > 16 or (inner and inner(x, y)):
            return (255, 255, 255)
        return color
    return 40, 40, f


def arrow(x, y):
    return (8 <= y <= 20 and abs(x - 20) <= (y - 8) * 8 / 12) or (17 <= x <= 23 and 20 < y <= 31)


def main():
    os.makedirs(OUT, exist_ok=True)
    png("icon_nav_start.png", *pin((46, 160, 67)))
    png("icon_nav_end.png", *pin((214, 40, 40)))
    png("icon_nav_bus.png", *disc((30, 110, 220), lambda x, y: 12 <= x <= 28 and 11 <= y <= 25 or
                                  (14 <= x <= 17 or 23 <= x <= 26) and 25 < y <= 29))
    png("icon_nav_rail.png", *disc((120, 60, 180), lambda x, y: 13 <= x <= 27 and 10 <= y <= 26 and
                                   not (15 <= x <= 25 and 13 <= y <= 19)))
    png("icon_nav_waypoint.png", *disc((240, 140, 20), lambda x, y: math.hypot(x - 20, y - 20) < 6))
    png("icon_direction.png", *disc((30, 110, 220), arrow))


if __name__ == "__main__":
    main()
