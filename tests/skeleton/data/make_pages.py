#!/usr/bin/env python3
"""Writes the atlas page pictures of the skeleton fixtures (run from this folder).

Each picture has a marker in its upper-left corner so that a wrongly turned or
mirrored region shows in the rendered shot. Rotated regions are stored turned a
quarter clockwise, as the atlases say.
"""
import struct
import zlib


def png(path, w, h, px):
    raw = b"".join(b"\0" + bytes(c for x in range(w) for c in px[y][x]) for y in range(h))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def picture(w, h, fill, marker, m, border=None):
    rows = [[fill] * w for _ in range(h)]
    if border:
        for y in range(h):
            for x in range(w):
                if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
                    rows[y][x] = border
    for y in range(m):
        for x in range(m):
            rows[y][x] = marker
    return rows


def turn_clockwise(rows):
    h, w = len(rows), len(rows[0])
    return [[rows[h - 1 - x][y] for x in range(h)] for y in range(w)]


def page(w, h):
    return [[(0, 0, 0, 0)] * w for _ in range(h)]


def paste(dst, rows, x0, y0):
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            dst[y0 + y][x0 + x] = c


barn1 = page(128, 128)
paste(barn1, picture(100, 60, (150, 90, 40, 255), (255, 255, 255, 255), 10, (80, 40, 10, 255)), 2, 2)
paste(barn1, turn_clockwise(picture(40, 30, (240, 160, 40, 255), (40, 60, 220, 255), 8)), 2, 66)
paste(barn1, picture(10, 10, (20, 20, 20, 255), (20, 20, 20, 255), 0), 40, 66)
paste(barn1, picture(10, 4, (90, 90, 90, 255), (90, 90, 90, 255), 0), 54, 66)
png("barn1.png", 128, 128, barn1)

barn2 = page(64, 64)
glow = [[(255, 230, 60, max(0, 255 - int(16 * ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5))) for x in range(32)]
        for y in range(32)]
paste(barn2, glow, 0, 0)
paste(barn2, picture(30, 20, (40, 170, 60, 255), (220, 30, 30, 255), 6), 34, 2)
png("barn2.png", 64, 64, barn2)

hen = page(64, 64)
paste(hen, picture(40, 40, (250, 250, 240, 255), (200, 40, 40, 255), 6, (120, 120, 110, 255)), 0, 0)
paste(hen, turn_clockwise(picture(12, 20, (210, 200, 180, 255), (30, 30, 200, 255), 4)), 42, 0)
paste(hen, picture(20, 20, (230, 30, 30, 255), (255, 255, 0, 255), 4), 42, 24)
png("hen.png", 64, 64, hen)
