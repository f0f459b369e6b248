#!/usr/bin/python3
"""Judges circle and polygon constructions with sympy.

Reads one case per line from stdin and prints one line per case that fails, each
starting with the case's number; nothing when every case holds within 1e-9.

  poly N MODE ATSIDE AX AY BX BY  X0 Y0 ... (the N vertices)
      MODE 1, 2: A the centre, B the cursor (a vertex, or with ATSIDE the middle of
      a side; MODE 2 puts B on the inscribed circle); MODE 3: A, B the first side.
  arc3 X1 Y1 X2 Y2 X3 Y3  CX CY R  SA EA
      the arc through start, through and end point, counter-clockwise from SA to EA.
  touch KIND... CX CY R
      a circle that must touch or pass through each pick: P X Y, L X1 Y1 X2 Y2,
      C X Y R.
"""
import sys

from sympy import Circle, Line, Point, RegularPolygon, Rational, atan2, cos, pi, sin, tan

TOL = 1e-9


def num(text):
    return Rational(text)


def close(a, b):
    return abs(float(a) - float(b)) < TOL


def angle_in(a, start, end):
    """Whether direction a lies on the counter-clockwise arc start..end."""
    two = 2 * float(pi)
    span = (end - start) % two
    return (a - start) % two <= span + 1e-12


def check_poly(f):
    n, mode, atside = int(f[0]), int(f[1]), int(f[2])
    a = Point(num(f[3]), num(f[4]))
    b = Point(num(f[5]), num(f[6]))
    got = [(float(f[7 + 2 * k]), float(f[8 + 2 * k])) for k in range(n)]
    if mode == 3:
        side = a.distance(b)
        radius = side / 2 / sin(pi / n)
        mid = Point((a.x + b.x) / 2, (a.y + b.y) / 2)
        h = side / 2 / tan(pi / n)
        ux, uy = -(b.y - a.y) / side, (b.x - a.x) / side  # the left of a -> b
        centre = Point(mid.x + h * ux, mid.y + h * uy)
        rot = atan2(a.y - centre.y, a.x - centre.x)
    else:
        centre = a
        radius = a.distance(b)
        rot = atan2(b.y - a.y, b.x - a.x)
        if mode == 2:
            radius = radius / cos(pi / n)
        if atside:
            rot = rot + pi / n
    # Exact up to here; the polygon itself from 50-digit values, which sympy evaluates
    # where nested radicals of the exact form would not reduce to a number.
    centre = Point(centre.x.evalf(50), centre.y.evalf(50), evaluate=False)
    polygon = RegularPolygon(centre, radius.evalf(50), n, rot.evalf(50))
    want = [(float(v.x.evalf(30)), float(v.y.evalf(30))) for v in polygon.vertices]
    for g in got:
        if not any(abs(g[0] - w[0]) < TOL and abs(g[1] - w[1]) < TOL for w in want):
            return "vertex %r is no vertex of the regular polygon" % (g,)
    return None


def check_arc3(f):
    p = [Point(num(f[0]), num(f[1])), Point(num(f[2]), num(f[3])), Point(num(f[4]), num(f[5]))]
    cx, cy, r, sa, ea = (float(x) for x in f[6:11])
    c = Circle(*p)
    if not (close(c.center.x.evalf(30), cx) and close(c.center.y.evalf(30), cy) and close(c.radius.evalf(30), r)):
        return "circle (%s, %s, %s) differs from sympy's (%s, %s, %s)" % (
            cx, cy, r, float(c.center.x), float(c.center.y), float(c.radius))
    through = float(atan2(p[1].y - c.center.y, p[1].x - c.center.x).evalf(30))
    if not angle_in(through, sa, ea):
        return "the arc from %s to %s misses the through point" % (sa, ea)
    two = 2 * float(pi)
    ends = sorted(float(atan2(q.y - c.center.y, q.x - c.center.x).evalf(30)) % two for q in (p[0], p[2]))
    mine = sorted([sa % two, ea % two])
    if any(min(abs(e - m), two - abs(e - m)) >= TOL for e, m in zip(ends, mine)):
        return "the arc does not end at the start and end points"
    return None


def check_touch(f):
    cx, cy, r = (num(x) for x in f[-3:])
    centre = Point(cx, cy)
    i = 0
    body = f[:-3]
    while i < len(body):
        kind = body[i]
        if kind == "P":
            q = Point(num(body[i + 1]), num(body[i + 2]))
            miss = abs(centre.distance(q) - r)
            i += 3
        elif kind == "L":
            line = Line(Point(num(body[i + 1]), num(body[i + 2])), Point(num(body[i + 3]), num(body[i + 4])))
            miss = abs(line.distance(centre) - r)
            i += 5
        else:
            q = Point(num(body[i + 1]), num(body[i + 2]))
            rq = num(body[i + 3])
            d = centre.distance(q)
            miss = min(abs(d - (r + rq)), abs(d - abs(r - rq)))
            i += 4
        if float(miss.evalf(30)) >= TOL:
            return "misses %s by %s" % (kind, float(miss.evalf(30)))
    return None


def main():
    checks = {"poly": check_poly, "arc3": check_arc3, "touch": check_touch}
    for number, line in enumerate(sys.stdin):
        f = line.split()
        if not f:
            continue
        try:
            problem = checks[f[0]](f[1:])
        except (TypeError, ValueError, ZeroDivisionError) as error:
            problem = "cannot be judged: %s" % error
        if problem:
            print(number, line.strip()[:200], problem)


if __name__ == "__main__":
    main()
