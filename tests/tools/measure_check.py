"""Judges the measuring results read from stdin, one case a line:
  poly N x1 y1 ... xN yN  A2 ... AN  CX CY   prefix areas (outline through vertices 1..j) and centroid
  round MODE DIGITS X TEXT                  X as a float.hex text; mode 1 half up, 2 floor, 3 ceiling
  bytes HEX UTF8HEX                         our Shift-JIS bytes against Python's cp932 of the text
Prints one line per disagreement; nothing when all agree."""
import sys
from decimal import Decimal, ROUND_FLOOR, ROUND_CEILING, ROUND_HALF_UP
from shapely.geometry import Polygon

TOL = 1e-9


def check_poly(f):
    n = int(f[0])
    xy = [float(v) for v in f[1:1 + 2 * n]]
    pts = [(xy[2 * i], xy[2 * i + 1]) for i in range(n)]
    rest = [float(v) for v in f[1 + 2 * n:]]
    areas, cx, cy = rest[:n - 2], rest[-2], rest[-1]
    for j in range(3, n + 1):
        a = Polygon(pts[:j]).area
        if abs(a - areas[j - 3]) > TOL:
            print("area of the first %d vertices: ours %r shapely %r" % (j, areas[j - 3], a))
    c = Polygon(pts).centroid
    if abs(c.x - cx) > TOL or abs(c.y - cy) > TOL:
        print("centroid: ours %r %r shapely %r %r" % (cx, cy, c.x, c.y))


def check_round(f):
    mode, digits, x, text = int(f[0]), int(f[1]), Decimal(float.fromhex(f[2])), f[3]
    q = Decimal(1).scaleb(-digits)
    if mode == 1:
        # Halves go towards plus infinity: floor(x * 10^n + 0.5) / 10^n.
        want = (x + q / 2).quantize(q, rounding=ROUND_FLOOR)
        if x >= 0 and want != x.quantize(q, rounding=ROUND_HALF_UP):
            print("half up disagrees with HALF_UP for %s" % x)
    else:
        want = x.quantize(q, rounding=ROUND_FLOOR if mode == 2 else ROUND_CEILING)
    if want == 0:
        want = abs(want)
    if format(want, "f") != text:
        print("round mode %d digits %d of %s: ours %s decimal %s" % (mode, digits, x, text, format(want, "f")))


def check_bytes(f):
    ours, text = f[0], bytes.fromhex(f[1]).decode("utf-8")
    if text.encode("cp932").hex() != ours:
        print("bytes of %r: ours %s cp932 %s" % (text, ours, text.encode("cp932").hex()))


for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    {"poly": check_poly, "round": check_round, "bytes": check_bytes}[f[0]](f[1:])
