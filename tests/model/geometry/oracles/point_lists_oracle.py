#!/usr/bin/python3
"""Expected results for point_lists_test.cpp, worked out exactly with fractions:
  - the order of points along a direction (projections, no ties);
  - the union of collinear intervals that MergeOverlapping must leave;
  - the crossings of segments in general position that SplitAtIntersections cuts at.
Prints C++ table rows; the test file holds them frozen."""
import random
from fractions import Fraction as F

rng = random.Random(4711)


def sort_cases():
    rows = []
    for _ in range(3):
        d = [rng.randint(-5, 5) for _ in range(3)]
        if d == [0, 0, 0]:
            d = [1, 2, 3]
        while True:
            pts = [[rng.randint(-50, 50) for _ in range(3)] for _ in range(9)]
            keys = [sum(p[k] * d[k] for k in range(3)) for p in pts]
            if len(set(keys)) == len(keys):
                break
        order = sorted(range(len(pts)), key=lambda i: keys[i])
        rows.append((d, pts, order))
    return rows


def merge_case(allow_opposite):
    # Segments on four lines through integer points with integer directions; each
    # segment is (base + a*dir) .. (base + b*dir) with integer a != b, some reversed.
    lines = [((0, 0), (1, 0)), ((2, 5), (3, 4)), ((-7, 1), (0, 1)), ((10, -3), (-2, 5))]
    segs = []
    for li, (base, d) in enumerate(lines):
        for _ in range(6):
            a = rng.randint(-20, 20)
            b = a + rng.randint(1, 6)
            if rng.random() < 0.4:
                a, b = b, a
            segs.append((li, a, b))
    rng.shuffle(segs)
    # The union of the intervals per line (and per direction without AllowOpposite):
    # intervals that overlap or touch join.
    groups = {}
    for li, a, b in segs:
        key = (li, (b > a) or allow_opposite)
        groups.setdefault(key, []).append((min(a, b), max(a, b)))
    expected = []
    for (li, _), ivs in sorted(groups.items()):
        ivs.sort()
        cur = list(ivs[0])
        for lo, hi in ivs[1:]:
            if lo <= cur[1]:
                cur[1] = max(cur[1], hi)
            else:
                expected.append((li, cur[0], cur[1]))
                cur = [lo, hi]
        expected.append((li, cur[0], cur[1]))
    def pt(li, t):
        (bx, by), (dx, dy) = lines[li]
        return (bx + t * dx, by + t * dy)
    segs_xy = [(pt(li, a), pt(li, b)) for li, a, b in segs]
    exp_xy = sorted(tuple(sorted((pt(li, a), pt(li, b)))) for li, a, b in expected)
    return segs_xy, exp_xy


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def split_case(n):
    # Segments with integer ends in general position: no three ends collinear, no end
    # on another segment, no parallel pair, so every crossing is a proper one.
    while True:
        segs = [((rng.randint(0, 60), rng.randint(0, 60)), (rng.randint(0, 60), rng.randint(0, 60)))
                for _ in range(n)]
        ok = all(s[0] != s[1] for s in segs)
        crossings = [0] * n
        points = []
        for i in range(n):
            for j in range(i + 1, n):
                if not ok:
                    break
                a, b = segs[i]
                c, d = segs[j]
                o = [cross(a, b, c), cross(a, b, d), cross(c, d, a), cross(c, d, b)]
                den = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0])
                if 0 in o or den == 0:
                    ok = False
                    break
                if (o[0] > 0) != (o[1] > 0) and (o[2] > 0) != (o[3] > 0):
                    crossings[i] += 1
                    crossings[j] += 1
                    t = F(cross(a, c, d), 1) / F(cross(a, c, d) - cross(b, c, d))
                    points.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])))
        if ok:
            return segs, crossings


print("// SortAlongDirection: direction, points, expected order of the input indices")
for d, pts, order in sort_cases():
    print("    {{%s}, {%s}, {%s}}," % (", ".join(map(str, d)),
                                      ", ".join("{%d, %d, %d}" % tuple(p) for p in pts),
                                      ", ".join(map(str, order))))
for allow in (True, False):
    segs, exp = merge_case(allow)
    print("// MergeOverlapping AllowOpposite=%s: input, then the expected union (ends sorted)" % allow)
    print("    {%s, {%s}," % ("true" if allow else "false",
                              ", ".join("{{%d, %d}, {%d, %d}}" % (a + b) for a, b in segs)))
    print("     {%s}}," % ", ".join("{{%d, %d}, {%d, %d}}" % (a + b) for a, b in exp))
for n in (6, 12):
    segs, crossings = split_case(n)
    print("// SplitAtIntersections: segments and the crossings on each")
    print("    {{%s}, {%s}}," % (", ".join("{{%d, %d}, {%d, %d}}" % (a + b) for a, b in segs),
                               ", ".join(map(str, crossings))))
