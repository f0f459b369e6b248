#!/usr/bin/python3
"""Reference points for the entity intersection tests (tests/model/geometry/entity_intersect_test.cpp).

Exact curves, not their Bezier approximations: each crossing is the root of the
implicit equation of one curve along the parameter of the other, bracketed on a fine
grid and settled by bisection in double precision. Run with /usr/bin/python3 and
paste the printed points into the test.
"""
import math


def bezier(p, t):
    u = 1 - t
    w = (u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t)
    return (sum(w[i] * p[i][0] for i in range(4)), sum(w[i] * p[i][1] for i in range(4)))


def roots(f, lo, hi, steps=20000):
    found = []
    prev_t, prev_v = lo, f(lo)
    for i in range(1, steps + 1):
        t = lo + (hi - lo) * i / steps
        v = f(t)
        if prev_v == 0:
            found.append(prev_t)
        elif prev_v * v < 0:
            a, b, fa = prev_t, t, prev_v
            for _ in range(200):
                m = (a + b) / 2
                fm = f(m)
                if fa * fm <= 0:
                    b = m
                else:
                    a, fa = m, fm
            found.append((a + b) / 2)
        prev_t, prev_v = t, v
    return found


def ellipse_implicit(cx, cy, r, ratio, tilt):
    c, s = math.cos(tilt), math.sin(tilt)
    b = r * ratio

    def f(x, y):
        u = (x - cx) * c + (y - cy) * s
        v = -(x - cx) * s + (y - cy) * c
        return (u / r) ** 2 + (v / b) ** 2 - 1
    return f


def main():
    print("// ellipse (0,0) R 10 ratio 0.5 against the curve (-12,1) (-4,3) (4,3) (12,1)")
    curve = [(-12, 1), (-4, 3), (4, 3), (12, 1)]
    f = ellipse_implicit(0, 0, 10, 0.5, 0)
    for t in roots(lambda t: f(*bezier(curve, t)), 0, 1):
        print("{%r, %r}," % bezier(curve, t))

    print("// ellipse (1,2) R 8 ratio 0.5 tilt 30 deg against the curve (-10,-6) (-2,12) (4,-10) (10,8)")
    curve = [(-10, -6), (-2, 12), (4, -10), (10, 8)]
    f = ellipse_implicit(1, 2, 8, 0.5, math.radians(30))
    for t in roots(lambda t: f(*bezier(curve, t)), 0, 1):
        print("{%r, %r}," % bezier(curve, t))

    print("// ellipse (0,0) R 10 ratio 0.5 against the circle (8,0) R 4")
    f = ellipse_implicit(0, 0, 10, 0.5, 0)
    for a in roots(lambda a: f(8 + 4 * math.cos(a), 4 * math.sin(a)), -math.pi, math.pi):
        print("{%r, %r}," % (8 + 4 * math.cos(a), 4 * math.sin(a)))

    print("// the curve (10,-5) (12,-2) (12,2) (10,5) against the line y = 0")
    curve = [(10, -5), (12, -2), (12, 2), (10, 5)]
    for t in roots(lambda t: bezier(curve, t)[1], 0, 1):
        print("{%r, %r}," % bezier(curve, t))

    print("// the curves (0,0) (3,9) (6,-9) (9,0) and (0,1) (3,-8) (6,10) (9,1)")
    c1 = [(0, 0), (3, 9), (6, -9), (9, 0)]
    c2 = [(0, 1), (3, -8), (6, 10), (9, 1)]
    # Both have X = 9 t, so they meet where their Y agree at the same parameter.
    for t in roots(lambda t: bezier(c1, t)[1] - bezier(c2, t)[1], 0, 1):
        print("{%r, %r}," % bezier(c1, t))


if __name__ == "__main__":
    main()
