#!/usr/bin/python3
"""Expected values for the intersection, ellipse and tangent-circle tests.

Computed here independently of the C++ kernel (exact fractions where the answer is
rational, otherwise 40-digit decimals or plain floats with direct formulas: the
radical line, the polar line, in- and ex-centres from the triangle's corners,
elimination in another order), and printed as C++ table rows that the tests hold
frozen. Re-run it only to extend the tables:

    /usr/bin/python3 tests/tools/geometry_oracle.py
"""

from decimal import Decimal, getcontext
from fractions import Fraction as F
import math
import random

getcontext().prec = 40
EPS = F(1, 10**8)
rng = random.Random(20240611)


def num(v):
    return "%.17g" % float(v)


def row(*vals):
    return "{" + ", ".join(num(v) for v in vals) + "},"


def rnd(lo, hi, places=3):
    return F(round(rng.uniform(lo, hi), places)).limit_denominator(10**places)


# --- Lines: exact crossing and the on-segment products ---------------------------

def lines_case(p1, p2, p3, p4):
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = p1, p2, p3, p4
    d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3)
    t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / d
    x, y = x1 + t * (x2 - x1), y1 + t * (y2 - y1)

    def off(xa, ya, xb, yb):
        return (xa - x) * (xb - x) >= EPS or (ya - y) * (yb - y) >= EPS

    code = 3
    if off(x1, y1, x2, y2):
        code &= ~1
    if off(x3, y3, x4, y4):
        code &= ~2
    return x, y, code


print("// IntersectLinesExt: X1, Y1, X2, Y2, X3, Y3, X4, Y4, X, Y, code")
for _ in range(6):
    pts = [(rnd(-50, 50), rnd(-50, 50)) for _ in range(4)]
    x, y, code = lines_case(*pts)
    print(row(*[c for p in pts for c in p], x, y, code))
# a steep line and a vertical one
pts = [(F(1), F(-40)), (F(1, 1000) + 1, F(60)), (F(7, 2), F(-5)), (F(7, 2), F(5))]
print(row(*[c for p in pts for c in p], *lines_case(*pts)))


# --- Circles: radical line --------------------------------------------------------

def D(v):
    return Decimal(v.numerator) / Decimal(v.denominator) if isinstance(v, F) else Decimal(v)


def circles_case(c1, r1, c2, r2):
    x1, y1, x2, y2, r1, r2 = map(D, (*c1, *c2, r1, r2))
    dx, dy = x2 - x1, y2 - y1
    d2 = dx * dx + dy * dy
    a = (r1 * r1 - r2 * r2 + d2) / (2 * d2)  # fraction of the way along C1 -> C2
    h = (r1 * r1 / d2 - a * a).sqrt()
    mx, my = x1 + a * dx, y1 + a * dy
    left = (mx - h * dy, my + h * dx)  # left of C1 -> C2
    right = (mx + h * dy, my - h * dx)
    return left, right


print("// IntersectCirclesExt: CX1, CY1, R1, CX2, CY2, R2, left X, Y, right X, Y")
for _ in range(5):
    c1 = (rnd(-20, 20), rnd(-20, 20))
    c2 = (rnd(-20, 20), rnd(-20, 20))
    d = math.dist(map(float, c1), map(float, c2))
    r1 = rnd(d * 0.3, d * 0.9)
    r2 = rnd(abs(d - float(r1)) + 0.5, d + float(r1) - 0.5)
    left, right = circles_case(c1, r1, c2, r2)
    print(row(*c1, r1, *c2, r2, *left, *right))


# --- Line and circle: parameter along P1 -> P2 ------------------------------------

def line_circle_case(p1, p2, c, r):
    x1, y1, x2, y2, cx, cy, r = map(D, (*p1, *p2, *c, r))
    dx, dy = x2 - x1, y2 - y1
    a = dx * dx + dy * dy
    b = 2 * (dx * (x1 - cx) + dy * (y1 - cy))
    cc = (x1 - cx) ** 2 + (y1 - cy) ** 2 - r * r
    s = (b * b - 4 * a * cc).sqrt()
    out = []
    for t in ((-b + s) / (2 * a), (-b - s) / (2 * a)):  # farther first
        out.append((x1 + t * dx, y1 + t * dy, 2 if 0 <= t <= 1 else 1))
    return out


print("// IntersectLineCircleExt: X1, Y1, X2, Y2, CX, CY, R, far X, Y, code, near X, Y, code")
for _ in range(5):
    c = (rnd(-10, 10), rnd(-10, 10))
    r = rnd(2, 9)
    p1 = (c[0] + rnd(-12, 12), c[1] + rnd(-12, 12))
    ang = rng.uniform(0, 2 * math.pi)
    q = (c[0] + F(round(float(r) * 0.6 * math.cos(ang), 3)), c[1] + F(round(float(r) * 0.6 * math.sin(ang), 3)))
    k = rnd(-0.9, 1.5)
    p2 = (q[0] + (q[0] - p1[0]) * k, q[1] + (q[1] - p1[1]) * k)
    far, near = line_circle_case(p1, p2, c, r)
    print(row(*p1, *p2, *c, r, *far, *near))


# --- Ellipses: local axes u (along the tilt) and v --------------------------------

def to_local(e, x, y):
    cx, cy, R, tilt, ratio = e
    dx, dy = x - cx, y - cy
    return dx * math.cos(tilt) + dy * math.sin(tilt), -dx * math.sin(tilt) + dy * math.cos(tilt)


def to_world(e, u, v):
    cx, cy, R, tilt, ratio = e
    return cx + u * math.cos(tilt) - v * math.sin(tilt), cy + u * math.sin(tilt) + v * math.cos(tilt)


def line_ellipse_case(e, p1, p2):
    R, r = e[2], e[2] * e[4] / 100
    u1, v1 = to_local(e, *p1)
    u2, v2 = to_local(e, *p2)
    du, dv = u2 - u1, v2 - v1
    a = du * du / R**2 + dv * dv / r**2
    b = 2 * (u1 * du / R**2 + v1 * dv / r**2)
    c = u1 * u1 / R**2 + v1 * v1 / r**2 - 1
    s = math.sqrt(b * b - 4 * a * c)
    out = []
    for t in ((-b + s) / (2 * a), (-b - s) / (2 * a)):
        out.append((*to_world(e, u1 + t * du, v1 + t * dv), 2 if 0 <= t <= 1 else 1))
    return out


def rnd_ellipse():
    return (rng.uniform(-10, 10), rng.uniform(-10, 10), rng.uniform(3, 12),
            rng.uniform(-3, 3), rng.uniform(20, 90))


print("// IntersectLineEllipseExt: CX, CY, R, Tilt, Ratio, X1, Y1, X2, Y2, far X, Y, code, near X, Y, code")
for _ in range(4):
    e = rnd_ellipse()
    p1 = (e[0] + rng.uniform(-15, 15), e[1] + rng.uniform(-15, 15))
    p2 = (e[0] + rng.uniform(-2, 2), e[1] + rng.uniform(-2, 2))
    far, near = line_ellipse_case(e, p1, p2)
    print(row(*e, *p1, *p2, *far, *near))


def tangent_points_case(e, p):
    # The touching points lie on the polar of P: u u0 / R² + v v0 / r² = 1.
    R, r = e[2], e[2] * e[4] / 100
    u0, v0 = to_local(e, *p)
    pts = []
    # parametrise the ellipse point as (R cos t, r sin t): cos t u0 / R + sin t v0 / r = 1
    a, b = u0 / R, v0 / r
    rho, phi = math.hypot(a, b), math.atan2(b, a)
    for t in (phi + math.acos(1 / rho), phi - math.acos(1 / rho)):
        pts.append(to_world(e, R * math.cos(t), r * math.sin(t)))
    cx, cy = e[0], e[1]

    def left_of_p_to_c(q):
        return (cx - p[0]) * (q[1] - p[1]) - (cy - p[1]) * (q[0] - p[0]) > 0

    pts.sort(key=lambda q: not left_of_p_to_c(q))
    return pts


print("// EllipseTangentPoints: CX, CY, R, Tilt, Ratio, PX, PY, first X, Y, second X, Y")
for _ in range(4):
    e = rnd_ellipse()
    ang = rng.uniform(0, 2 * math.pi)
    p = (e[0] + 1.5 * e[2] * math.cos(ang), e[1] + 1.5 * e[2] * math.sin(ang))
    t1, t2 = tangent_points_case(e, p)
    print(row(*e, *p, *t1, *t2))


def foot(px, py, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    t = ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy)
    return x1 + t * dx, y1 + t * dy


def radial_tangent_case(e, p, a, b):
    R, r = e[2], e[2] * e[4] / 100
    u, v = to_local(e, *p)
    s = 1 / math.sqrt(u * u / R**2 + v * v / r**2)
    qu, qv = u * s, v * s  # the ellipse point on the ray towards P
    nu, nv = qu / R**2, qv / r**2  # normal there
    q = to_world(e, qu, qv)
    q2 = to_world(e, qu - nv, qv + nu)  # a second point of the tangent
    return foot(*a, *q, *q2), foot(*b, *q, *q2)


print("// EllipseTangentAtRadialPoint: CX, CY, R, Tilt, Ratio, PX, PY, AX, AY, BX, BY, line X1, Y1, X2, Y2")
for _ in range(4):
    e = rnd_ellipse()
    p = (e[0] + rng.uniform(-20, 20), e[1] + rng.uniform(-20, 20))
    a = (e[0] + rng.uniform(-20, 20), e[1] + rng.uniform(-20, 20))
    b = (e[0] + rng.uniform(-20, 20), e[1] + rng.uniform(-20, 20))
    f1, f2 = radial_tangent_case(e, p, a, b)
    print(row(*e, *p, *a, *b, *f1, *f2))


def parallel_tangent_case(e, direction, a, b):
    R, r = e[2], e[2] * e[4] / 100
    du, dv = math.cos(direction - e[3]), math.sin(direction - e[3])
    mu, mv = -dv, du  # support direction, across the tangents
    k = math.sqrt(R * R * mu * mu + r * r * mv * mv)
    best = None
    for sign in (1, -1):
        qu, qv = sign * R * R * mu / k, sign * r * r * mv / k
        q = to_world(e, qu, qv)
        q2 = to_world(e, qu + du, qv + dv)
        fa, fb = foot(*a, *q, *q2), foot(*b, *q, *q2)
        dist = math.dist(a, fa)
        if best is None or dist < best[0]:
            best = (dist, fa, fb)
    return best[1], best[2]


print("// EllipseTangentParallel: CX, CY, R, Tilt, Ratio, Dir, AX, AY, BX, BY, line X1, Y1, X2, Y2")
for _ in range(4):
    e = rnd_ellipse()
    direction = rng.uniform(-3, 3)
    a = (e[0] + rng.uniform(-20, 20), e[1] + rng.uniform(-20, 20))
    b = (e[0] + rng.uniform(-20, 20), e[1] + rng.uniform(-20, 20))
    f1, f2 = parallel_tangent_case(e, direction, a, b)
    print(row(*e, direction, *a, *b, *f1, *f2))


def sampled_distance(e, p, start=None, end=None):
    # The outline sampled about 1.75 units apart (3.6 samples per unit of the
    # larger semi-axis per turn), as snapping measures it; and the true distance.
    cx, cy, R, tilt, ratio = e
    r = R * ratio / 100
    n = round(max(R, r) * 3.6)  # Python rounds halves to even
    if start is not None:
        n = math.floor(max(R, r) * 3.6 + 0.5)
    step = 2 * math.pi / n
    ts = [k * step for k in range(n)] if start is None else \
        [start + k * step for k in range(n + 1) if start + k * step <= end]
    pts = [to_world(e, R * math.cos(t), r * math.sin(t)) for t in ts]
    sampled = min(math.dist(p, q) for q in pts)
    lo, hi = (0, 2 * math.pi) if start is None else (start, end)
    fine = [lo + (hi - lo) * k / 200000 for k in range(200001)]
    true = min(math.dist(p, to_world(e, R * math.cos(t), r * math.sin(t))) for t in fine)
    return sampled, true


print("// DistPointToEllipse(Arc): CX, CY, R, Tilt, Ratio, PX, PY, StartA, EndA (0, -1: whole), sampled, true")
for start, end in ((None, None), (None, None), (0.5, 2.25)):
    e = (rng.uniform(-10, 10), rng.uniform(-10, 10), rng.uniform(15, 40), rng.uniform(-3, 3), rng.uniform(20, 90))
    p = (e[0] + rng.uniform(-30, 30), e[1] + rng.uniform(-30, 30))
    sampled, true = sampled_distance(e, p, start, end)
    print(row(*e, *p, start or 0, end or -1, sampled, true))


# --- Tangent circles --------------------------------------------------------------

def circumcircle(p1, p2, p3):
    (ax, ay), (bx, by), (cx, cy) = p1, p2, p3
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    ux = ((ax**2 + ay**2) * (by - cy) + (bx**2 + by**2) * (cy - ay) + (cx**2 + cy**2) * (ay - by)) / d
    uy = ((ax**2 + ay**2) * (cx - bx) + (bx**2 + by**2) * (ax - cx) + (cx**2 + cy**2) * (bx - ax)) / d
    return ux, uy, D((ux - ax) ** 2 + (uy - ay) ** 2).sqrt()


print("// CircleThrough3Points: X1, Y1, X2, Y2, X3, Y3, CX, CY, R")
for _ in range(4):
    pts = [(rnd(-30, 30), rnd(-30, 30)) for _ in range(3)]
    print(row(*[c for p in pts for c in p], *circumcircle(*pts)))


def signed_dist(line, x, y):
    x1, y1, x2, y2 = line
    return ((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)) / math.hypot(x2 - x1, y2 - y1)


def cross_lines(l1, l2):
    x, y, _ = lines_case(*[(F(v), F(w)) for v, w in ((l1[0], l1[1]), (l1[2], l1[3]), (l2[0], l2[1]), (l2[2], l2[3]))])
    return float(x), float(y)


def triangle_circles(l1, l2, l3):
    # Corners opposite each line, then the in-centre and the ex-centres from them.
    A, B, C = cross_lines(l2, l3), cross_lines(l1, l3), cross_lines(l1, l2)
    a, b, c = math.dist(B, C), math.dist(A, C), math.dist(A, B)
    found = []
    for wa, wb, wc in ((a, b, c), (-a, b, c), (a, -b, c), (a, b, -c)):
        s = wa + wb + wc
        x = (wa * A[0] + wb * B[0] + wc * C[0]) / s
        y = (wa * A[1] + wb * B[1] + wc * C[1]) / s
        found.append((x, y, abs(signed_dist(l1, x, y))))
    # Order by the sign pattern of the distances to the directed lines (d1 > 0):
    # (+,-,-), (+,-,+), (+,+,-), (+,+,+).
    order = {(1, -1, -1): 0, (1, -1, 1): 1, (1, 1, -1): 2, (1, 1, 1): 3}

    def pattern(k):
        x, y, _ = k
        s = [math.copysign(1, signed_dist(l, x, y)) for l in (l1, l2, l3)]
        return order[tuple(int(v * s[0]) for v in s)]

    return sorted(found, key=pattern)


print("// CirclesTangent3Lines: three lines (12 values), then CX, CY, R for results 0..3")
for lines in ([(0, 0, 1, 0), (0, 0, 0, 1), (4, 0, 0, 4)],
              [(-3.5, 1.25, 7, -2), (2, -6, 3.5, 9), (-8, 4, 9, 6.5)]):
    res = triangle_circles(*lines)
    print(row(*[v for l in lines for v in l], *[v for k in res for v in k]))


def quadratic_roots(a, b, c):
    # X1 with the + square root first, as the constructions order their roots.
    if a == 0:
        return [-c / b, -c / b]
    d = b * b - 4 * a * c
    if d < 0:
        return None
    s = d.sqrt()
    return [(s - b) / (2 * a), (-b - s) / (2 * a)]


def solve_rows(rows, remaining):
    # rows: two (a, b, d, e) with a Mx + b My = d + e rho
    (a1, b1, d1, e1), (a2, b2, d2, e2) = rows
    det = a1 * b2 - a2 * b1
    if det == 0:
        return None
    E, H = (d1 * b2 - d2 * b1) / det, (e1 * b2 - e2 * b1) / det
    G, I = (a1 * d2 - a2 * d1) / det, (a1 * e2 - a2 * e1) / det
    cx, cy, r = remaining
    roots = quadratic_roots(H * H + I * I - 1, 2 * (H * (E - cx) + I * (G - cy) - r),
                            (E - cx) ** 2 + (G - cy) ** 2 - r * r)
    if roots is None:
        return None
    return [(E + H * t, G + I * t, abs(t)) for t in roots]


def circle_row(ci, cj):
    # condition j minus condition i, eliminated the other way round from the kernel
    (xi, yi, ri), (xj, yj, rj) = ci, cj
    return (2 * (xj - xi), 2 * (yj - yi), xj * xj - xi * xi + yj * yj - yi * yi - rj * rj + ri * ri, -2 * (rj - ri))


def line_row(l):
    x1, y1, x2, y2 = map(D, l)
    dx, dy = x2 - x1, y2 - y1
    n = (dx * dx + dy * dy).sqrt()
    return (-dy / n, dx / n, (dx * y1 - dy * x1) / n, Decimal(1))


def dec(*v):
    return tuple(D(F(x)) for x in v)


def check_tangent(circle, objects):
    x, y, rho = circle
    for kind, o in objects:
        if kind == "c":
            d = ((x - o[0]) ** 2 + (y - o[1]) ** 2).sqrt()
            assert min(abs(d - (rho + abs(o[2]))), abs(d - abs(rho - abs(o[2])))) < Decimal("1e-20"), (circle, o)
        else:
            assert abs(abs(signed_dist(tuple(map(float, o)), float(x), float(y))) - float(rho)) < 1e-9


def apollonius(c1, c2, c3):
    res = []
    for s1, s2, s3 in ((1, 1, 1), (-1, 1, 1), (1, -1, 1), (1, 1, -1)):
        a, b, c = (c1[0], c1[1], s1 * c1[2]), (c2[0], c2[1], s2 * c2[2]), (c3[0], c3[1], s3 * c3[2])
        # eliminate with (2 - 1) and (3 - 2); the quadratic is taken on circle 3
        got = solve_rows([circle_row(a, b), circle_row(b, c)], c)
        if got:
            res += got
    return res


print("// CirclesTangent3Circles: three circles (X, Y, R each), count, then CX, CY, R per result")
for circles in ([(0, 0, 2), (10, 1, 3), (4, 9, 1.5)], [(-5, -2, 4), (6, -1, 2.5), (1, 7, 3)]):
    res = apollonius(*[dec(*c) for c in circles])
    for k in res:
        check_tangent(k, [("c", dec(*c)) for c in circles])
    print(row(*[v for c in circles for v in c], len(res), *[v for k in res for v in k]))


def two_circles_line(c1, c2, l):
    res = []
    for s1, s2 in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
        a, b = (c1[0], c1[1], s1 * c1[2]), (c2[0], c2[1], s2 * c2[2])
        got = solve_rows([line_row(l), circle_row(b, a)], b)
        if got:
            res += got
    return res


print("// CirclesTangent2CirclesLine: two circles, a line, count, then CX, CY, R per result")
for c1, c2, l in (((0, 3, 1), (6, 4, 2), (-5, 0, 12, 0.5)), ((-2, -4, 1.5), (3, -6, 2), (-6, 1, 8, -3))):
    res = two_circles_line(dec(*c1), dec(*c2), l)
    for k in res:
        check_tangent(k, [("c", dec(*c1)), ("c", dec(*c2)), ("l", l)])
    print(row(*c1, *c2, *l, len(res), *[v for k in res for v in k]))


def two_lines_circle(l1, l2, c):
    ra, rb = line_row(l1), line_row(l2)
    sa = ra[0] * c[0] + ra[1] * c[1] - ra[2]
    sb = rb[0] * c[0] + rb[1] * c[1] - rb[2]
    if (sa < 0) != (sb < 0):
        ra = tuple(-v for v in ra[:3]) + (ra[3],)
    res = []
    for s in (1, -1):
        got = solve_rows([rb, ra], (c[0], c[1], s * c[2]))
        if got:
            res += got
    return res


print("// CirclesTangent2LinesCircle: two lines, a circle, count, then CX, CY, R per result")
for l1, l2, c in (((0, 0, 10, 0), (0, 0, 3, 8), (5, 2, 1)), ((-4, 6, 7, -1), (-5, -5, 6, 2), (0, 0, 1.25))):
    res = two_lines_circle(l1, l2, dec(*c))
    for k in res:
        check_tangent(k, [("c", dec(*c)), ("l", l1), ("l", l2)])
    print(row(*l1, *l2, *c, len(res), *[v for k in res for v in k]))


def point_circle_line(p, c, l):
    res = []
    for s in (1, -1):
        got = solve_rows([line_row(l), circle_row((c[0], c[1], s * c[2]), (p[0], p[1], Decimal(0)))],
                         (c[0], c[1], s * c[2]))
        if got:
            res += got
    return res


print("// CirclesThroughPointTangentCircleLine: point, circle, line, count, then CX, CY, R per result")
for p, c, l in (((2, 5), (6, 3, 1.5), (-4, 0, 9, 0)), ((-1, -2), (3, -6, 2), (-6, 3, 5, -7))):
    res = point_circle_line(dec(*p), dec(*c), l)
    for k in res:
        check_tangent(k, [("c", dec(*p, 0)), ("c", dec(*c)), ("l", l)])
    print(row(*p, *c, *l, len(res), *[v for k in res for v in k]))


print("// CirclesThrough2PointsTangentCircle: P1, P2, circle, then CX, CY, R per result")
for p1, p2, c in (((0, 0), (4, 1), (2, 6, 2)), ((1, 1), (2, -1), (0, 0, 5))):
    got = solve_rows([circle_row(dec(*c), dec(*p1, 0)), circle_row(dec(*p1, 0), dec(*p2, 0))], dec(*p2, 0))
    for k in got:
        check_tangent(k, [("c", dec(*p1, 0)), ("c", dec(*p2, 0)), ("c", dec(*c))])
    print(row(*p1, *p2, *c, *[v for k in got for v in k]))


print("// CirclesThroughPointTangent2Circles: P, circle 1, circle 2, then per contact combination")
print("// the exact circles with a radius in [0, 1000] (CX, CY, R; unused 0, 0, -1)")
for p, c1, c2 in (((0, 0), (10, 0, 3), (3, 12, 2)), ((1, 2), (-8, 5, 4), (9, -3, 5))):
    out = []
    for s1, s2 in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        a, b, c = dec(*p, 0), dec(c1[0], c1[1], s1 * c1[2]), dec(c2[0], c2[1], s2 * c2[2])
        got = []
        # rho is the trial radius, the distance to P; roots with a negative rho
        # describe other contacts
        for rows in ([circle_row(a, b), circle_row(a, c)],):
            (a1, b1, d1, e1), (a2, b2, d2, e2) = rows
            det = a1 * b2 - a2 * b1
            E, H = (d1 * b2 - d2 * b1) / det, (e1 * b2 - e2 * b1) / det
            G, I = (a1 * d2 - a2 * d1) / det, (a1 * e2 - a2 * e1) / det
            roots = quadratic_roots(H * H + I * I - 1, 2 * (H * E + I * G) - 2 * (H * a[0] + I * a[1]),
                                    (E - a[0]) ** 2 + (G - a[1]) ** 2)
            for t in roots or []:
                if 0 <= t <= 1000:
                    got.append((E + H * t, G + I * t, t))
        got += [(0, 0, -1)] * (2 - len(got))
        out += [v for k in got for v in k]
    print(row(*p, *c1, *c2, *out))
