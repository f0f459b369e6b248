#!/usr/bin/python3
"""Judges hatch lines with shapely, independently of the program's clipping.

Reads from stdin, one case after another:
    case NAME
    poly x0 y0 x1 y1 ...        the closed boundary (first point repeated last)
    row x1 y1 x2 y2             an unclipped row line (any number)
    seg x1 y1 x2 y2             a clipped piece the program made (any number)
    end
For every case it checks that each piece lies inside the boundary (within 1e-9) and
that the pieces lying on each row add up to the length of row ∩ boundary. Prints one
line per fault; exit status 1 when there was any.
"""
import sys

from shapely.geometry import LineString, Polygon

TOL = 1e-9


def on_line(seg, row):
    (ax, ay), (bx, by) = row.coords
    length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
    for (px, py) in seg.coords:
        if abs((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / length > 1e-7:
            return False
    return True


def check(name, poly, rows, segs, faults):
    area = Polygon(poly)
    if not area.is_valid:
        area = area.buffer(0)
    grown = area.buffer(TOL)
    for s in segs:
        if not grown.contains(s):
            faults.append(f"{name}: piece {list(s.coords)} leaves the boundary")
    for row in rows:
        want = row.intersection(area).length
        got = sum(s.length for s in segs if on_line(s, row))
        if abs(want - got) > 1e-6 * max(1.0, want):
            faults.append(f"{name}: row {list(row.coords)} has {got}, the boundary holds {want}")


def main():
    faults = []
    name, poly, rows, segs = "", [], [], []
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        key, vals = parts[0], [float(v) for v in parts[1:]] if parts[0] != "case" else []
        if key == "case":
            name, poly, rows, segs = parts[1], [], [], []
        elif key == "poly":
            poly = list(zip(vals[0::2], vals[1::2]))
        elif key == "row":
            rows.append(LineString([(vals[0], vals[1]), (vals[2], vals[3])]))
        elif key == "seg":
            segs.append(LineString([(vals[0], vals[1]), (vals[2], vals[3])]))
        elif key == "end":
            check(name, poly, rows, segs, faults)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
