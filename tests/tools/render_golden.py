#!/usr/bin/python3
"""Writes the expected picture of the renderer's golden drawing as a binary PPM,
from the pixel rules alone (no drawing library): world millimetres map to pixels at
one per millimetre with y turned down (row = 240 - y), a line leaves out its end
pixel, the standard dashes count pixels from the line's start, boxes include their
corner pixels, a filled polygon covers the pixels whose centres lie inside it, a hatch sets the
rows of its pattern there and leaves the others.

Usage: render_golden.py OUT.ppm MASK.pgm
MASK marks the pixels of curves and diagonals, which the test compares with one pixel
of tolerance instead of exactly."""
import sys

W, H = 320, 240
BLACK, WHITE, YELLOW, RED = (0, 0, 0), (255, 255, 255), (255, 255, 0), (255, 0, 0)
img = [[BLACK] * W for _ in range(H)]
mask = [[0] * W for _ in range(H)]


def row(y):
    return 240 - y


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        img[y][x] = c


DASHES = {1: None, 2: [18, 6], 3: [3, 3], 4: [9, 6, 3, 6], 5: [9, 3, 3, 3, 3, 3]}


def hline(x1, x2, y, c, kind=1):
    pattern = DASHES[kind]
    for i, x in enumerate(range(x1, x2)):
        if pattern:
            pos, on = i % sum(pattern), True
            for seg in pattern:
                if pos < seg:
                    break
                pos -= seg
                on = not on
            if not on:
                continue
        put(x, row(y), c)


def vline(x, y1, y2, c):
    # From world y1 up to y2 (rows downwards from row(y1)), end pixel left out.
    step = -1 if y2 > y1 else 1
    r = row(y1)
    while r != row(y2):
        put(x, r, c)
        r += step


# Lines of types 1 to 5.
for k in range(1, 6):
    hline(20, 200, 220 - 10 * k, WHITE, k)
# A rectangle outline (kind 6) through (220, 170) and (300, 220): every border pixel.
for x in range(220, 301):
    put(x, row(220), WHITE)
    put(x, row(170), WHITE)
for y in range(170, 221):
    put(220, row(y), WHITE)
    put(300, row(y), WHITE)
# A filled closed run: the square (40, 40)-(120, 120), red inside, white outline.
for r in range(row(120), row(40) + 1):
    for x in range(40, 121):
        put(x, r, RED)
for x in range(40, 121):
    put(x, row(120), WHITE)
    put(x, row(40), WHITE)
for y in range(40, 121):
    put(40, row(y), WHITE)
    put(120, row(y), WHITE)
# A closed run hatched horizontally: the square (140, 90)-(200, 140), red hatch rows
# every 8 device rows (the fourth row of each 8-row cell, counted from the top of the
# image) over the pixels the square covers, gaps left black, white outline.
for r in range(row(140), row(90) + 1):
    if r % 8 == 3:
        for x in range(140, 201):
            put(x, r, RED)
for x in range(140, 201):
    put(x, row(140), WHITE)
    put(x, row(90), WHITE)
for y in range(90, 141):
    put(140, row(y), WHITE)
    put(200, row(y), WHITE)
# Point markers of style 3 (plus, size 10) at (150 + 20 k, 60).
for k in range(3):
    cx = 150 + 20 * k
    for x in range(cx - 5 + 1, cx + 5 + 1):  # drawn from +5 to -5: end pixel at -5 left out
        put(x, row(60), WHITE)
    for r in range(row(60) - 5, row(60) + 5):
        put(cx, r, WHITE)
# An insert of a block holding one horizontal line (0, 0)-(30, 0), placed at (220, 100)
# and at (220, 120) as a two-row array.
for y in (100, 120):
    hline(220, 250, y, YELLOW)
# A filled circle about (260, 50), radius 30: red inside a white outline. Its pixels
# are compared as a mask.
for r in range(row(50) - 32, row(50) + 33):
    for x in range(260 - 32, 260 + 33):
        d2 = (x - 260) ** 2 + (r - row(50)) ** 2
        if d2 <= 33 * 33:
            mask[r][x] = 1
        if d2 < 29.5 ** 2:
            put(x, r, RED)
        elif d2 <= 30.5 ** 2:
            put(x, r, WHITE)
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (W, H))
    f.write(bytes(v for line in img for p in line for v in p))
with open(sys.argv[2], "wb") as f:
    f.write(b"P5\n%d %d\n255\n" % (W, H))
    f.write(bytes(255 * m for line in mask for m in line))
