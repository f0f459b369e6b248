#!/usr/bin/python3
"""Makes simple counter-clockwise polygons with integer corners and their exact areas
(shoelace formula over fractions), printed as the C++ table of triangulation_test.cpp.
Simplicity is checked exactly here, so every table entry is a valid ear-clipping input."""
import math
import random
from fractions import Fraction


def orient(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])


def on_segment(a, b, c):
    return orient(a, b, c) == 0 and min(a[0], b[0]) <= c[0] <= max(a[0], b[0]) \
        and min(a[1], b[1]) <= c[1] <= max(a[1], b[1])


def segments_touch(a, b, c, d):
    o1, o2, o3, o4 = orient(a, b, c), orient(a, b, d), orient(c, d, a), orient(c, d, b)
    if o1 * o2 < 0 and o3 * o4 < 0:
        return True
    return on_segment(a, b, c) or on_segment(a, b, d) or on_segment(c, d, a) or on_segment(c, d, b)


def is_simple(p):
    n = len(p)
    for i in range(n):
        a, b = p[i], p[(i + 1) % n]
        for j in range(i + 1, n):
            if j == i or (j + 1) % n == i or j == (i + 1) % n:
                # neighbouring edges share one corner; they must not fold back
                if j == (i + 1) % n and orient(a, b, p[(j + 1) % n]) == 0:
                    return False
                continue
            if segments_touch(a, b, p[j], p[(j + 1) % n]):
                return False
    return True


def area2(p):  # twice the signed area
    return sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1]
               for i in range(len(p)))


def star(rng, n, rmin, rmax):
    while True:
        angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
        pts = [(round(rng.uniform(rmin, rmax) * math.cos(t)), round(rng.uniform(rmin, rmax) * math.sin(t)))
               for t in angles]
        if len(set(pts)) == n and is_simple(pts) and area2(pts) > 0:
            return pts


def comb(teeth):
    # a comb: base along y = 0, teeth of width 1 and height 5, gaps of width 1
    bottom = [(0, 0), (2 * teeth - 1, 0)]
    top = []
    for t in reversed(range(teeth)):
        x = 2 * t
        top += [(x + 1, 5), (x, 5)]
        if t:
            top += [(x, 1), (x - 1, 1)]
    return bottom + top


cases = {
    "LShape": [(0, 0), (4, 0), (4, 1), (1, 1), (1, 3), (0, 3)],
    "UShape": [(0, 0), (6, 0), (6, 5), (4, 5), (4, 2), (2, 2), (2, 5), (0, 5)],
    "Comb5": comb(5),
    "Arrow": [(0, 1), (6, 1), (6, 0), (9, 2), (6, 4), (6, 3), (0, 3)],
}
rng = random.Random(20240611)
for k, n in enumerate((12, 25, 40)):
    cases["Star%d" % n] = star(rng, n, 20, 100)

for name, pts in cases.items():
    assert is_simple(pts), name
    a = Fraction(area2(pts), 2)
    assert a > 0, name
    coords = ", ".join("{%d, %d}" % q for q in pts)
    print('    {"%s", %s, {%s}},' % (name, float(a), coords))
