#!/usr/bin/python3
"""Draws the mouse cursors of the settings folder's "cursor" folder (data/BASE_ENV/cursor)
in the public CUR layout: header type 2, one 32 x 32 entry whose directory entry holds
the hot spot, a 32-bit DIB with its AND mask. Run it again after changing a shape.
"""
import math
import os
import struct
import sys

SIZE = 32


class Canvas:
    def __init__(self):
        self.px = [[None] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c=(0, 0, 0)):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def line(self, x1, y1, x2, y2, c=(0, 0, 0)):
        n = max(abs(x2 - x1), abs(y2 - y1), 1)
        for i in range(n + 1):
            self.dot(round(x1 + (x2 - x1) * i / n), round(y1 + (y2 - y1) * i / n), c)

    def rect(self, x1, y1, x2, y2, c=(0, 0, 0)):
        for a, b, d, e in ((x1, y1, x2, y1), (x2, y1, x2, y2), (x2, y2, x1, y2), (x1, y2, x1, y1)):
            self.line(a, b, d, e, c)

    def circle(self, cx, cy, r, c=(0, 0, 0)):
        for i in range(64):
            a = 2 * math.pi * i / 64
            self.dot(round(cx + r * math.cos(a)), round(cy + r * math.sin(a)), c)

    def arrow(self):
        # The pointer of the selection cursors, its tip the hot spot (0, 0).
        for y in range(16):
            for x in range(y // 2 + 1):
                self.dot(x, y, (255, 255, 255))
            self.dot(0, y)
            self.dot(y // 2, y)
        self.line(0, 15, 7, 15)

    def cross(self, x, y, r=6):
        self.line(x - r, y, x + r, y)
        self.line(x, y - r, x, y + r)

    def pen(self):
        # A pencil from the top right down to its tip, the hot spot, at the bottom left.
        self.line(1, 30, 24, 7)
        self.line(4, 30, 27, 7)
        self.line(1, 27, 24, 4)
        self.line(24, 4, 27, 7)

    def glass(self):
        self.circle(12, 12, 8)
        self.line(18, 18, 28, 28)
        self.line(19, 18, 29, 28)


def mark(c, name):
    """The small sign that tells cursors of one family apart, at the top right."""
    if name == "plus":
        c.line(22, 4, 30, 4); c.line(26, 0, 26, 8)
    elif name == "minus":
        c.line(22, 4, 30, 4)
    elif name == "box":
        c.rect(22, 1, 30, 8)
    elif name == "dot":
        c.rect(25, 3, 27, 5)
    elif name == "line":
        c.line(20, 8, 30, 2)
    elif name == "T":
        c.line(21, 1, 29, 1); c.line(25, 1, 25, 9)
    elif name == "dim":
        c.line(20, 5, 30, 5); c.line(20, 2, 20, 8); c.line(30, 2, 30, 8)
    elif name == "ring":
        c.circle(26, 5, 3)
    elif name.isdigit():
        for i in range(int(name)):
            c.line(20 + 3 * i, 1, 20 + 3 * i, 7)


def shape(name):
    c = Canvas()
    hot = (16, 16)
    base = name.split(".")[0].lower()
    if base.startswith("pen"):
        c.pen(); hot = (1, 30)
        mark(c, {"pen": "", "pen1": "1", "pen2": "2", "pen3": "3"}[base])
    elif base.startswith("sel") or base == "ep_select1":
        c.arrow(); hot = (0, 0)
        mark(c, {"select": "", "sel_text": "T", "sel_line": "line", "sel_sun": "dim", "sel_std": "box",
                 "select1": "1", "select2": "2", "select3": "3", "select4": "ring", "ep_select1": "dot"}[base])
    elif base.startswith("cut"):
        c.circle(8, 24, 4); c.circle(24, 24, 4); c.line(11, 21, 26, 2); c.line(21, 21, 6, 2)
        mark(c, {"cut0": "", "cut1": "1", "cut2": "2"}[base]); hot = (16, 4)
    elif base == "ruler":
        c.rect(2, 12, 29, 20)
        for x in range(4, 29, 4):
            c.line(x, 12, x, 15)
    elif base == "del":
        c.line(4, 4, 28, 28); c.line(28, 4, 4, 28); c.line(5, 4, 28, 27); c.line(27, 4, 4, 27)
    elif base.startswith("hand"):
        c.rect(8, 14, 24, 28)
        for x in (8, 12, 16, 20):
            c.line(x, 4 if base == "hand_paa" else 10, x, 14)
        hot = (16, 16)
    elif base in ("point", "tracepoint"):
        c.cross(16, 16, 10); c.circle(16, 16, 4)
        if base == "tracepoint":
            mark(c, "dot")
    elif base in ("copy", "move", "ep_move"):
        c.arrow(); hot = (0, 0)
        c.line(18, 22, 30, 22); c.line(24, 16, 24, 28)
        if base == "copy":
            c.rect(16, 14, 22, 20)
        if base == "ep_move":
            mark(c, "dot")
    elif base == "text":
        c.line(12, 4, 20, 4); c.line(12, 28, 20, 28); c.line(16, 4, 16, 28)
        hot = (16, 16)
    elif base == "spuit":
        c.line(2, 30, 20, 12); c.line(4, 30, 22, 12); c.circle(25, 7, 5); hot = (2, 30)
    elif base == "pin":
        c.circle(16, 8, 6); c.line(16, 14, 16, 31); hot = (16, 31)
    elif base.startswith("zoom"):
        c.glass(); hot = (12, 12)
        {"zoomin": lambda: (c.line(8, 12, 16, 12), c.line(12, 8, 12, 16)),
         "zoomout": lambda: c.line(8, 12, 16, 12),
         "zoomr": lambda: c.rect(9, 9, 15, 15),
         "zoommax": lambda: c.rect(7, 7, 17, 17)}[base]()
    elif base.startswith("area"):
        for x in range(4, 28, 4):
            c.line(x, 6, x + 1, 6); c.line(x, 26, x + 1, 26)
        for y in range(6, 27, 4):
            c.line(4, y, 4, y + 1); c.line(28, y, 28, y + 1)
        c.cross(16, 16, 4)
        if base == "area2":
            mark(c, "2")
    elif base.startswith("rot"):
        for i in range(40):
            a = math.pi * 1.5 * i / 40
            c.dot(round(16 + 10 * math.cos(a)), round(16 - 10 * math.sin(a)))
        c.line(16, 26, 20, 22); c.line(16, 26, 20, 30)
        if base == "rotp":
            c.cross(16, 16, 3)
    else:
        raise SystemExit("no shape for " + name)
    return c, hot


def add_halo(c):
    # A white rim round every black stroke, so that the cursor shows on the black
    # drawing background as well as on light panels.
    black = [(x, y) for y in range(SIZE) for x in range(SIZE) if c.px[y][x] == (0, 0, 0)]
    for x, y in black:
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                u, v = x + dx, y + dy
                if 0 <= u < SIZE and 0 <= v < SIZE and c.px[v][u] is None:
                    c.px[v][u] = (255, 255, 255)


def cur_bytes(c, hot):
    add_halo(c)
    xor = bytearray()
    mask = bytearray()
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        bits = 0
        for x in range(SIZE):
            p = c.px[y][x]
            if p is None:
                xor += bytes((0, 0, 0, 0))
                bits |= 1 << (31 - x)
            else:
                xor += bytes((p[2], p[1], p[0], 255))
        mask += struct.pack(">I", bits)
    dib = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0) + xor + mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot[0], hot[1], len(dib), 6 + 16)
    return header + entry + dib


NAMES = ["pen.cur", "pen1.cur", "pen2.cur", "pen3.cur", "select.cur", "sel_text.cur", "sel_line.cur",
         "sel_sun.cur", "sel_std.cur", "select1.cur", "select2.cur", "select3.cur", "select4.cur", "cut0.cur",
         "cut1.cur", "cut2.cur", "ruler.cur", "del.cur", "hand_pg.cur", "hand_paa.cur", "point.cur", "copy.cur",
         "move.cur", "ep_move.cur", "Text.cur", "ep_select1.cur", "spuit.cur", "pin.cur", "tracepoint.cur",
         "zoomin.cur", "zoomout.cur", "zoomr.cur", "zoommax.cur", "area1.cur", "area2.cur", "rot.cur", "rotp.cur"]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "BASE_ENV", "cursor")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    for name in NAMES:
        c, hot = shape(name)
        with open(os.path.join(out, name), "wb") as f:
            f.write(cur_bytes(c, hot))


main()
