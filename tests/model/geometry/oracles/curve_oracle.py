#!/usr/bin/python3
"""Independent reference values for the curve tests (tests/model/geometry/*curve*, bezier*, spline*).

Plain Python maths, written from the textbook definitions rather than from the C++ code:
de Boor evaluation of clamped cubic B-splines, dense Gaussian elimination for the
interpolating spline, sign-change bisection for polynomial roots and recursive
subdivision with Newton polishing for curve intersections. Run it and paste the
printed tables into the tests; the tests never compute expectations with the code
under test.
"""
import math
from fractions import Fraction


def bez(p, t):
    u = 1 - t
    b = [u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t]
    return (sum(b[i] * p[i][0] for i in range(4)), sum(b[i] * p[i][1] for i in range(4)))


def dbez(p, t):
    u = 1 - t
    d = [(3 * u * u, [p[1][k] - p[0][k] for k in (0, 1)]),
         (6 * u * t, [p[2][k] - p[1][k] for k in (0, 1)]),
         (3 * t * t, [p[3][k] - p[2][k] for k in (0, 1)])]
    return (sum(w * v[0] for w, v in d), sum(w * v[1] for w, v in d))


# --- arcs: the public 4/3 tan(phi/4) rule -------------------------------------------
def arc_piece(cx, cy, rx, ry, rot, a1, a2):
    phi = a2 - a1
    k = 4.0 / 3.0 * math.tan(phi / 4)
    unit = [(1, 0), (1, k), (math.cos(phi) + k * math.sin(phi), math.sin(phi) - k * math.cos(phi)),
            (math.cos(phi), math.sin(phi))]
    out = []
    for x, y in unit:
        x, y = x * math.cos(a1) - y * math.sin(a1), x * math.sin(a1) + y * math.cos(a1)
        x, y = rx * x, ry * y
        x, y = x * math.cos(rot) - y * math.sin(rot), x * math.sin(rot) + y * math.cos(rot)
        out.append((x + cx, y + cy))
    return out


# --- clamped cubic B-spline by de Boor -----------------------------------------------
def deboor(D, T, u):
    N = len(T) - 1
    knots = [T[0]] * 4 + list(T[1:N]) + [T[N]] * 4
    # span s with knots[s] <= u < knots[s+1], 3 <= s <= len(D)-1
    s = 3
    while s < len(D) - 1 and not (knots[s] <= u < knots[s + 1]):
        s += 1
    d = [list(D[j]) for j in range(s - 3, s + 1)]
    for r in range(1, 4):
        for j in range(3, r - 1, -1):
            i = s - 3 + j
            den = knots[i + 4 - r] - knots[i]
            a = 0 if den == 0 else (u - knots[i]) / den
            d[j] = [(1 - a) * d[j - 1][k] + a * d[j][k] for k in (0, 1)]
    return tuple(d[3])


def basis(T, j, u):
    """Value at u of B-spline basis function j of the clamped knot vector."""
    D = [(1.0 if i == j else 0.0, 0.0) for i in range(len(T) + 2)]
    return deboor(D, T, u)[0]


def solve(A, b):
    n = len(A)
    M = [row[:] + [b[i]] for i, row in enumerate(A)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(M[r][c]))
        M[c], M[p] = M[p], M[c]
        for r in range(n):
            if r != c:
                f = M[r][c] / M[c][c]
                M[r] = [M[r][k] - f * M[c][k] for k in range(n + 1)]
    return [M[i][n] / M[i][i] for i in range(n)]


def interpolate(P):
    N = len(P) - 1
    T = [0.0]
    for i in range(N):
        T.append(T[-1] + math.sqrt(math.dist(P[i], P[i + 1])))

    def parabola_slope(i0, at):
        # derivative at T[at] of the Lagrange parabola through P[i0..i0+2]
        t = T[i0:i0 + 3]
        x = T[at]
        res = []
        for k in (0, 1):
            y = [P[i0 + m][k] for m in range(3)]
            s = 0.0
            for m in range(3):
                o = [t[q] for q in range(3) if q != m]
                s += y[m] * ((x - o[0]) + (x - o[1])) / ((t[m] - o[0]) * (t[m] - o[1]))
            res.append(s)
        return res

    D = [None] * (N + 3)
    D[0], D[N + 2] = P[0], P[N]
    if N == 1:
        D[1] = tuple((2 * P[0][k] + P[1][k]) / 3 for k in (0, 1))
        D[2] = tuple((P[0][k] + 2 * P[1][k]) / 3 for k in (0, 1))
        return T, D
    s0 = parabola_slope(0, 0)
    D[1] = tuple(P[0][k] + (T[1] - T[0]) / 3 * s0[k] for k in (0, 1))
    s1 = parabola_slope(N - 2, N)
    D[N + 1] = tuple(P[N][k] - (T[N] - T[N - 1]) / 3 * s1[k] for k in (0, 1))
    unknown = list(range(2, N + 1))
    A, bx, by = [], [], []
    for i in range(1, N):
        row = [basis(T, j, T[i]) for j in unknown]
        known = [basis(T, j, T[i]) for j in (0, 1, N + 1, N + 2)]
        A.append(row)
        bx.append(P[i][0] - sum(w * D[j][0] for w, j in zip(known, (0, 1, N + 1, N + 2))))
        by.append(P[i][1] - sum(w * D[j][1] for w, j in zip(known, (0, 1, N + 1, N + 2))))
    sx, sy = solve(A, bx), solve(A, by)
    for n, j in enumerate(unknown):
        D[j] = (sx[n], sy[n])
    return T, D


# --- roots of a Bernstein polynomial -------------------------------------------------
def bern(c, t):
    n = len(c) - 1
    return sum(math.comb(n, i) * t ** i * (1 - t) ** (n - i) * c[i] for i in range(n + 1))


def bern_roots(c):
    roots, steps = [], 20000
    prev = bern(c, 0.0)
    if prev == 0:
        roots.append(0.0)
    for s in range(1, steps + 1):
        t = s / steps
        v = bern(c, t)
        if v == 0:
            roots.append(t)
        elif prev != 0 and (prev < 0) != (v < 0):
            lo, hi = (s - 1) / steps, t
            for _ in range(100):
                mid = (lo + hi) / 2
                if (bern(c, lo) < 0) == (bern(c, mid) < 0):
                    lo = mid
                else:
                    hi = mid
            roots.append((lo + hi) / 2)
        prev = v
    return roots


# --- intersections of two cubics -----------------------------------------------------
def split(p, t):
    a = [tuple(p[i][k] + (p[i + 1][k] - p[i][k]) * t for k in (0, 1)) for i in range(3)]
    b = [tuple(a[i][k] + (a[i + 1][k] - a[i][k]) * t for k in (0, 1)) for i in range(2)]
    c = tuple(b[0][k] + (b[1][k] - b[0][k]) * t for k in (0, 1))
    return [p[0], a[0], b[0], c], [c, b[1], a[2], p[3]]


def box(p):
    xs, ys = [q[0] for q in p], [q[1] for q in p]
    return min(xs), max(xs), min(ys), max(ys)


def intersect(p, q):
    found = []

    def rec(p, a0, a1, q, b0, b1, depth):
        bp, bq = box(p), box(q)
        if bp[1] < bq[0] or bq[1] < bp[0] or bp[3] < bq[2] or bq[3] < bp[2]:
            return
        if depth > 24:
            found.append(((a0 + a1) / 2, (b0 + b1) / 2))
            return
        pl, pr = split(p, 0.5)
        ql, qr = split(q, 0.5)
        am, bm = (a0 + a1) / 2, (b0 + b1) / 2
        for pp, x0, x1 in ((pl, a0, am), (pr, am, a1)):
            for qq, y0, y1 in ((ql, b0, bm), (qr, bm, b1)):
                rec(pp, x0, x1, qq, y0, y1, depth + 1)

    rec(p, 0.0, 1.0, q, 0.0, 1.0, 0)
    # Newton on P(s) - Q(t) = 0, then merge duplicates
    out = []
    for s, t in found:
        for _ in range(50):
            ps, qt = bez(p, s), bez(q, t)
            dp, dq = dbez(p, s), dbez(q, t)
            fx, fy = ps[0] - qt[0], ps[1] - qt[1]
            det = dp[0] * (-dq[1]) - (-dq[0]) * dp[1]
            if det == 0:
                break
            ds = (fx * (-dq[1]) - (-dq[0]) * fy) / det
            dt = (dp[0] * fy - dp[1] * fx) / det
            s, t = s - ds, t - dt
        if all(abs(s - a) > 1e-6 or abs(t - b) > 1e-6 for a, b in out):
            out.append((s, t))
    return sorted(out)


def main():
    print("// unit quarter handle 4/3 tan(pi/8) =", repr(4 / 3 * math.tan(math.pi / 8)))
    print("// arc pieces (cx, cy, rx, ry, rot, a1, a2) -> 4 control points")
    for args in [(0, 0, 1, 1, 0, 0, math.pi / 2), (0, 0, 1, 1, 0, 0, math.pi / 3),
                 (5, -2, 3, 1.5, 0.4, 0.3, 1.2), (0, 0, 2, 1, math.pi / 2, 0, math.pi / 3),
                 (1, 1, -2, -1, 0, 0.1, 0.9)]:
        print("   ", args, [tuple(round(v, 15) for v in pt) for pt in arc_piece(*args)])

    print("// B-spline de Boor values: D, T, [(u, x, y)]")
    for D, T in [([(0, 0), (1, 2), (3, 3), (4, 0), (6, 1), (7, 3)], [0, 1, 2, 3]),
                 ([(0, 0), (1, 3), (2, -1), (4, 2), (5, 0)], [0, 0.5, 2.0]),
                 ([(0, 0), (0, 2), (2, 2), (3, 0), (5, 1), (6, 4), (8, 4)], [0, 1, 1.5, 3, 4])]:
        N = len(T) - 1
        pts = []
        for k in range(N):
            for f in (0.25, 0.5, 0.8):
                u = T[k] + f * (T[k + 1] - T[k])
                pts.append((k, f, deboor(D, T, u)))
        print("   ", D, T, [(k, f, (round(p[0], 13), round(p[1], 13))) for k, f, p in pts])

    print("// interpolating spline: P -> T, D")
    for P in [[(0, 0), (3, 4)], [(0, 0), (1, 1), (3, 0)], [(0, 0), (1, 2), (3, 3), (4, 0)],
              [(0, 0), (1, 2), (3, 3), (4, 0), (6, 1), (7, 5)], [(0, 0), (2, 0), (4, 0)]]:
        T, D = interpolate(P)
        print("   ", P, [round(t, 14) for t in T], [(round(d[0], 12), round(d[1], 12)) for d in D])

    print("// Bernstein roots")
    for c in [[-3, -1, 1, 3], [1, -1, -1, 1], [2, -3, 4, -1], [0.5, -2, 3, -1.5, 0.7],
              [-1, 2, -2, 1], [1, -1e-3, 1]]:
        print("   ", c, [round(r, 12) for r in bern_roots(c)])

    print("// line crossings of the arch (0,0),(1,1),(2,1),(3,0) with y = 0.5:",
          [(1 - math.sqrt(1 / 3)) / 2, (1 + math.sqrt(1 / 3)) / 2])

    print("// cubic pairs -> (t1, t2)")
    pairs = [
        ([(0, 0), (1, 1), (2, 1), (3, 0)], [(0, 1), (1, 0), (2, 0), (3, 1)]),
        ([(0, 0), (1, 3), (3, -2), (4, 1)], [(0, 1), (2, -1), (2, 3), (4, 0)]),
        ([(0, 0), (10, 10), (0, 10), (10, 0)], [(0, 5), (3, 0), (7, 12), (10, 4)]),
        ([(100, 0), (101, 1), (103, -1), (104, 0)], [(101, -1), (101.5, 3), (102.5, -3), (103, 1)]),
        # almost touching: the second curve is the first lifted by a small amount
        ([(0, 0), (1, 1), (2, 1), (3, 0)], [(0, 0.7), (1, 0.74), (2, 0.74), (3, 0.7)]),
        # a closed loop (first and last point equal) and a straight curve with uneven handles
        ([(0, 0), (3, 3), (-3, 3), (0, 0)], [(-2, 1), (-1, 1), (1, 1), (2, 1)]),
        # straight curves whose handles lie on them
        ([(0, 0.5), (1, 0.5), (2, 0.5), (3, 0.5)], [(0, 0), (1, 1), (2, 1), (3, 0)]),
        ([(0, 0), (1, 1), (2, 2), (3, 3)], [(0, 3), (1, 2), (2, 1), (3, 0)]),
        # the arch and its copy moved 0.01 along X
        ([(0, 0), (1, 1), (2, 1), (3, 0)], [(0.01, 0), (1.01, 1), (2.01, 1), (3.01, 0)]),
    ]
    for p, q in pairs:
        print("   ", p, q, [(round(s, 12), round(t, 12)) for s, t in intersect(p, q)])


if __name__ == "__main__":
    main()
