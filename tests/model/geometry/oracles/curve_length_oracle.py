#!/usr/bin/python3
"""Reference values for the curve length tests (tests/model/geometry/curve_length_test.cpp).

Independent of the code under test: the perimeter of an ellipse comes from the
complete elliptic integral of the second kind by the arithmetic-geometric mean, in
50-digit decimal arithmetic, and is cross-checked against a Gauss-Legendre
integration of the speed of the parametric ellipse; arcs of ellipses come from the
Gauss-Legendre integration alone. Run with /usr/bin/python3 (plain standard library)
and paste the printed rows into the test table.
"""
from decimal import Decimal, getcontext
import math

getcontext().prec = 50


def dsqrt(x):
    return Decimal(x).sqrt()


def ellipse_perimeter_agm(a, b):
    """4 a E(k), k^2 = 1 - b^2 / a^2, with E by the AGM (Legendre's relation form)."""
    a, b = Decimal(a), Decimal(b)
    if a < b:
        a, b = b, a
    k2 = 1 - (b * b) / (a * a)
    an, gn = Decimal(1), dsqrt(1 - k2)
    cn2 = k2  # c_0^2
    total = cn2 / 2  # 2^(n-1) c_n^2 for n = 0
    power = Decimal(1)  # 2^(n-1) for n = 1
    for _ in range(60):
        cn = (an - gn) / 2
        an, gn = (an + gn) / 2, dsqrt(an * gn)
        total += power * cn * cn
        power *= 2
        if cn == 0:
            break
    pi = machin_pi()  # 50 digits, so the result is not limited by the float pi
    K = pi / (2 * an)
    E = K * (1 - total)
    return 4 * a * E


def machin_pi():
    def arctan_inv(x):
        x = Decimal(x)
        term = 1 / x
        s, n, sign = term, 1, -1
        x2 = x * x
        while True:
            term /= x2
            n += 2
            t = term / n
            if t == 0 or abs(t) < Decimal(10) ** -60:
                break
            s += sign * t
            sign = -sign
        return s
    return 4 * (4 * arctan_inv(5) - arctan_inv(239))


def gauss_legendre_nodes(n):
    """Nodes and weights on [-1, 1] by Newton on the Legendre polynomial (floats)."""
    nodes = []
    for i in range(1, n + 1):
        x = math.cos(math.pi * (i - 0.25) / (n + 0.5))
        for _ in range(100):
            p0, p1 = 1.0, x
            for k in range(2, n + 1):
                p0, p1 = p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k
            dp = n * (x * p1 - p0) / (x * x - 1)
            dx = p1 / dp
            x -= dx
            if abs(dx) < 1e-16:
                break
        nodes.append((x, 2 / ((1 - x * x) * dp * dp)))
    return nodes


NODES = gauss_legendre_nodes(64)


def arc_length(a, b, t1, t2, pieces=64):
    """Length of the ellipse (a cos t, b sin t) for t from t1 to t2 (radians)."""
    total = 0.0
    h = (t2 - t1) / pieces
    for p in range(pieces):
        lo = t1 + p * h
        for x, w in NODES:
            t = lo + (x + 1) * h / 2
            total += w * h / 2 * math.hypot(a * math.sin(t), b * math.cos(t))
    return total


def main():
    print("// full ellipses: R, FlatRatio, perimeter (AGM, 50 digits)")
    for r, ratio in [(2, 0.5), (10, 0.1), (1, 0.999), (5, 0.3)]:
        agm = ellipse_perimeter_agm(r, Decimal(repr(ratio)) * r)
        gl = arc_length(r, r * ratio, 0, 2 * math.pi)
        assert abs(float(agm) - gl) < 1e-11 * float(agm), (r, ratio, agm, gl)
        print(f"{{{r}, {ratio}, {float(agm)!r}}},")
    print("// elliptic arcs: R, FlatRatio, start deg, end deg, length")
    for r, ratio, s, e in [(2, 0.5, 0, 90), (2, 0.5, 30, 200), (10, 0.25, -45, 45), (3, 0.7, 300, 30)]:
        t1, t2 = math.radians(s), math.radians(e)
        if t2 <= t1:
            t2 += 2 * math.pi
        print(f"{{{r}, {ratio}, {s}, {e}, {arc_length(r, r * ratio, t1, t2)!r}}},")


if __name__ == "__main__":
    main()
