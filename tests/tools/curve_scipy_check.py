#!/usr/bin/python3
"""Judges the curve command's Bezier chains against scipy.

Each input line is one case: "natural" or "bspline", the point count n, the n input
points (x y) and the chain (3(m) + 1 points x y, m the segment count).  A natural case
is compared with CubicSpline(bc_type="natural") at the parameters 0 .. n-1, a bspline
case with the cubic BSpline of the points over the clamped uniform knots.  Each chain
segment is evaluated at u = 0.1 .. 0.9 and must agree to 1e-9.  Disagreements are
printed; nothing is printed when every case agrees.
"""
import sys

import numpy as np
from scipy.interpolate import BSpline, CubicSpline


def bezier(p0, p1, p2, p3, u):
    v = 1 - u
    return v**3 * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u**3 * p3


def main():
    bad = 0
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        kind, n = f[0], int(f[1])
        vals = list(map(float, f[2:]))
        pts = np.array(vals[: 2 * n]).reshape(n, 2)
        chain = np.array(vals[2 * n :]).reshape(-1, 2)
        if kind == "natural":
            curve = CubicSpline(np.arange(n), pts, bc_type="natural")
            segs, span = n - 1, 1.0
        else:
            segs = n - 3
            t = np.concatenate([[0.0] * 3, np.arange(segs + 1, dtype=float), [float(segs)] * 3])
            curve = BSpline(t, pts, 3)
        if len(chain) != 3 * segs + 1:
            print(f"{kind} n={n}: chain of {len(chain)} points")
            bad += 1
            continue
        for k in range(segs):
            for u in np.linspace(0.1, 0.9, 9):
                want = curve(k + u)
                got = bezier(*chain[3 * k : 3 * k + 4], u)
                if np.max(np.abs(want - got)) > 1e-9:
                    print(f"{kind} n={n} segment {k} u={u}: {got} != {want}")
                    bad += 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
