#!/usr/bin/python3
"""Expected results for envelope_test.cpp, worked out exactly with fractions:
  - L corners inside a square frame: two arms entering the frame from outside and
    stopping short of, or running past, the point where their lines cross; the
    expected corner is that crossing of the two lines through the given ends;
  - the inside/outside class of points against a concave frame by ray casting,
    for points at least 0.05 away from its outline.
Prints C++ table rows; the test file holds them frozen."""
import math
import random
from fractions import Fraction as F

rng = random.Random(815)


def line_crossing(p1, p2, p3, p4):
    p1, p2, p3, p4 = [tuple(F(c) for c in p) for p in (p1, p2, p3, p4)]
    d = (p2[0] - p1[0]) * (p4[1] - p3[1]) - (p2[1] - p1[1]) * (p4[0] - p3[0])
    t = ((p3[0] - p1[0]) * (p4[1] - p3[1]) - (p3[1] - p1[1]) * (p4[0] - p3[0])) / d
    return (p1[0] + t * (p2[0] - p1[0]), p1[1] + t * (p2[1] - p1[1]))


def l_corners():
    rows = []
    while len(rows) < 6:
        c = (rng.uniform(3, 7), rng.uniform(3, 7))            # corner inside the 0..10 frame
        a1 = rng.uniform(0, 2 * math.pi)
        a2 = a1 + rng.choice((1, -1)) * rng.uniform(0.6, 2.4)  # arms well apart
        arms = []
        for a in (a1, a2):
            out = (c[0] + 12 * math.cos(a), c[1] + 12 * math.sin(a))  # well outside
            s = rng.choice((-1, 1)) * rng.uniform(0.3, 1.2)          # gap (<0) or overshoot (>0)
            inner = (c[0] - s * math.cos(a), c[1] - s * math.sin(a))
            arms.append((out, inner))
        # the inner ends must lie inside the frame, the outer ones outside
        if not all(0.5 < q < 9.5 for arm in arms for q in arm[1]):
            continue
        # the other arm's inner end must not reach across the frame
        corner = line_crossing(arms[0][0], arms[0][1], arms[1][0], arms[1][1])
        rows.append((arms, (float(corner[0]), float(corner[1]))))
    return rows


FRAME = [(0, 0), (10, 0), (10, 10), (7, 10), (7, 3), (3, 3), (3, 10), (0, 10), (0, 0)]


def seg_dist(p, a, b):
    ax, ay, bx, by, px, py = a[0], a[1], b[0], b[1], p[0], p[1]
    l2 = (bx - ax) ** 2 + (by - ay) ** 2
    t = max(0, min(1, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / l2))
    return math.hypot(px - ax - t * (bx - ax), py - ay - t * (by - ay))


def inside(p):
    x, y = F(p[0]), F(p[1])
    c = False
    for (x1, y1), (x2, y2) in zip(FRAME, FRAME[1:]):
        if (y1 > y) != (y2 > y):
            xs = x1 + (y - y1) * (x2 - x1) / F(y2 - y1)
            if x < xs:
                c = not c
    return c


def class_points():
    rows = []
    while len(rows) < 24:
        p = (round(rng.uniform(-2, 12), 3), round(rng.uniform(-2, 12), 3))
        if min(seg_dist(p, a, b) for a, b in zip(FRAME, FRAME[1:])) < 0.05:
            continue
        rows.append((p, 3 if inside(p) else 0))
    return rows


print("// L corners: outer and inner end of each arm, then the crossing of their lines")
for arms, corner in l_corners():
    (o1, i1), (o2, i2) = arms
    print("    {{%r, %r}, {%r, %r}, {%r, %r}, {%r, %r}, {%r, %r}}," % (o1 + i1 + o2 + i2 + corner))
print("// point classes against the U-shaped frame")
for p, k in class_points():
    print("    {%r, %r, %d}," % (p + (k,)))
